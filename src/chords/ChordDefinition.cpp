#include "chords/ChordDefinition.h"

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isFieldStart(QChar c)
{
    return isDigit(c) || c == u'x' || c == u'X' || c == u'}';
}

// Reads the number field at `pos`: one digit, or two when the second follows
// at once; "239" as one field. Moves `pos` past it.
int readNumber(QStringView text, qsizetype &pos)
{
    if (text.sliced(pos).startsWith(u"239") && (pos + 3 == text.size() || !isDigit(text[pos + 3]))) {
        pos += 3;
        return 15;
    }
    int value = text[pos++].digitValue();
    if (pos < text.size() && isDigit(text[pos]))
        value = value * 10 + text[pos++].digitValue();
    return value;
}

} // namespace

CChord parseChordDefinition(QStringView line)
{
    QStringView text = line;
    if (text.startsWith(u':'))
        text = text.sliced(1);
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    text = text.sliced(start);

    CChord chord;
    chord.defined = 1;
    chord.favourite = text.endsWith(u'*') ? 1 : 0;

    qsizetype pos = 0;
    while (pos < text.size() && text[pos] != u' ' && text[pos] != u'\t')
        ++pos;
    if (pos == 0 || pos == text.size()) {
        chord.setName(text.toString());
        return chord;
    }
    chord.setName(text.first(pos).toString());

    while (pos < text.size() && !isDigit(text[pos]))
        ++pos;
    if (pos == text.size())
        return chord;
    const int base = text[pos++].digitValue();

    for (int &fret : chord.frets) {
        while (pos < text.size() && !isFieldStart(text[pos]))
            ++pos;
        if (pos == text.size() || text[pos] == u'}')
            break;
        if (!isDigit(text[pos])) {
            ++pos; // "x" or "X"
            continue; // the fret stays not played
        }
        const int number = readNumber(text, pos) + (base > 1 ? base : 0);
        fret = number == 15 ? CChord::fifteenthFret : number;
    }
    return chord;
}

QString writeChordDefinition(const CChord &chord)
{
    QString line = chord.getName() + QStringLiteral(" 0");
    for (const int fret : chord.frets) {
        line += u' ';
        if (fret == CChord::fifteenthFret)
            line += QStringLiteral("15");
        else if (fret >= 0 && fret <= 99 && fret != CChord::notPlayed)
            line += QString::number(fret);
        else
            line += u'x'; // a number of three digits would be read as two fields
    }
    if (chord.favourite)
        line += QStringLiteral(" *");
    return line;
}
