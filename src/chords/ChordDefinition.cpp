#include "chords/ChordDefinition.h"

#include <algorithm>
#include <vector>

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

QStringView skipSpace(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    return text.sliced(start);
}

// "{define G: ...}" puts the colon after the name; the song's [G] must still
// find it.
QString chordName(QStringView text)
{
    while (text.endsWith(u':'))
        text.chop(1);
    return text.toString();
}

bool isAllDigits(QStringView token)
{
    return !token.isEmpty() && std::all_of(token.begin(), token.end(), isDigit);
}

std::vector<QStringView> words(QStringView text)
{
    std::vector<QStringView> list;
    qsizetype pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && text[pos].isSpace())
            ++pos;
        const qsizetype start = pos;
        while (pos < text.size() && !text[pos].isSpace())
            ++pos;
        if (pos > start)
            list.push_back(text.sliced(start, pos - start));
    }
    return list;
}

bool isWord(QStringView word, QStringView keyword)
{
    return word.compare(keyword, Qt::CaseInsensitive) == 0;
}

bool isSilentString(QStringView word)
{
    return isWord(word, u"x") || isWord(word, u"n") || word == u"-" || word == u"-1";
}

// Songs mostly write the keyword form: "base-fret 3 frets x 1 3 3 3 1
// fingers ...". Its frets count from the base fret (1 is the base fret
// itself, 0 an open string), "x", "N" or "-" leave a string silent, and any
// other word (fingers, display, ...) ends the frets. A definition in that
// form without frets ("copy Am", "keys 0 4 7") gives no fingering rather
// than one made of its other numbers.
bool isKeywordForm(QStringView fields)
{
    static constexpr QStringView keywords[] = {u"base-fret", u"frets", u"fingers", u"keys",
                                               u"copy",      u"display", u"format", u"diagram"};
    const std::vector<QStringView> list = words(fields);
    return std::any_of(list.begin(), list.end(), [](QStringView word) {
        return std::any_of(std::begin(keywords), std::end(keywords),
                           [word](QStringView keyword) { return isWord(word, keyword); });
    });
}

void readKeywordFrets(QStringView fields, CChord &chord)
{
    enum class Reading { Nothing, BaseFret, Frets } reading = Reading::Nothing;
    int baseFret = 1;
    std::vector<int> relative; // -1 for a silent string
    auto readFret = [&](QStringView word) {
        if (isSilentString(word)) {
            relative.push_back(-1);
        } else if (isAllDigits(word) && word.size() > 2) {
            for (QChar digit : word) // "0232": one fret a string, as short forms write them
                relative.push_back(digit.digitValue());
        } else if (isAllDigits(word)) {
            relative.push_back(word.toInt());
        } else {
            reading = Reading::Nothing;
        }
    };
    for (QStringView word : words(fields)) {
        if (isWord(word, u"base-fret")) {
            reading = Reading::BaseFret;
        } else if (isWord(word, u"frets")) {
            reading = Reading::Frets;
        } else if (reading == Reading::BaseFret) {
            bool ok = false;
            const int value = word.toInt(&ok);
            baseFret = ok ? std::max(1, value) : 1;
            reading = Reading::Nothing;
        } else if (reading == Reading::Frets) {
            readFret(word);
        }
    }
    for (size_t string = 0; string < chord.frets.size() && string < relative.size(); ++string) {
        const int fret = relative[string];
        if (fret < 0)
            continue; // stays not played
        const int absolute = fret == 0 ? 0 : fret + baseFret - 1;
        chord.frets[string] = absolute == 15 ? CChord::fifteenthFret : absolute;
    }
}

} // namespace

CChord parseChordDefinition(QStringView line)
{
    // "{define : G ...}" and "{define: G ...}" alike.
    QStringView text = skipSpace(line);
    if (text.startsWith(u':'))
        text = text.sliced(1);
    text = skipSpace(text);

    CChord chord;
    chord.defined = 1;
    chord.favourite = text.endsWith(u'*') ? 1 : 0;

    qsizetype pos = 0;
    while (pos < text.size() && text[pos] != u' ' && text[pos] != u'\t')
        ++pos;
    if (pos == 0 || pos == text.size()) {
        chord.setName(chordName(text));
        return chord;
    }
    chord.setName(chordName(text.first(pos)));
    if (isKeywordForm(text.sliced(pos))) {
        readKeywordFrets(text.sliced(pos), chord);
        return chord;
    }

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
