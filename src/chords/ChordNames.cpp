#include "chords/ChordNames.h"

#include "platform/Trace.h"

#include <array>

namespace {

bool isAccidental(QChar c)
{
    return c == u'#' || c == u'b';
}

bool isUpperNote(QChar c)
{
    return c >= u'A' && c <= u'H';
}

bool isLowerNote(QChar c)
{
    return c >= u'a' && c <= u'h';
}

// Length of the root at the start of `text`: the letter and a '#' or 'b'.
qsizetype rootLength(QStringView text)
{
    return text.size() > 1 && isAccidental(text[1]) ? 2 : 1;
}

int modulo12(int value)
{
    return ((value % 12) + 12) % 12;
}

// An optional chord's parentheses, taken off for the work and put back after.
struct Optional {
    QString inner;
    bool wrapped = false;

    explicit Optional(const QString &name)
        : wrapped(name.size() >= 2 && name.startsWith(u'(') && name.endsWith(u')'))
    {
        inner = wrapped ? name.mid(1, name.size() - 2) : name;
    }
    QString result() const { return wrapped ? u'(' + inner + u')' : inner; }
};

// The leading chord token of a Nashville conversion: the root (a '#' in
// second place belongs to it) and a minor or major mark that does not begin "maj".
qsizetype tokenLength(QStringView text)
{
    qsizetype n = text.size() > 1 && text[1] == u'#' ? 2 : 1;
    if (n < text.size()) {
        const QChar mark = text[n];
        const bool isMark = mark == u'm' || mark == u'M' || mark == u'-';
        if (isMark && (n + 1 == text.size() || text[n + 1] != u'a'))
            ++n;
    }
    return qMin(n, text.size());
}

// The semitones of a key's root, and whether it is minor; false when the key names no note.
bool keyRoot(const QString &key, int *index, bool *minor)
{
    if (key.isEmpty() || key.startsWith(u'/'))
        return false;
    *index = noteIndex(key);
    *minor = isMinorChord(key);
    return *index != 255;
}

struct Degree {
    const char16_t *token;
    const char16_t *number;
};

// Chord tokens in the key of C and their Nashville numbers.
constexpr std::array<Degree, 35> degreeTable{{
    {u"C", u"1"},     {u"C#", u"1#"},   {u"Db", u"1#"},   {u"Cm", u"1m"},   {u"C#m", u"1#m"},
    {u"Dbm", u"1#m"}, {u"D", u"2"},     {u"Dm", u"2m"},   {u"D#", u"2#"},   {u"Eb", u"2#"},
    {u"D#m", u"2#m"}, {u"Ebm", u"2#m"}, {u"E", u"3"},     {u"Em", u"3m"},   {u"F", u"4"},
    {u"Fm", u"4m"},   {u"F#", u"4#"},   {u"Gb", u"4#"},   {u"F#m", u"4#m"}, {u"Gbm", u"4#m"},
    {u"G", u"5"},     {u"Gm", u"5m"},   {u"G#", u"5#"},   {u"Ab", u"5#"},   {u"G#m", u"5#m"},
    {u"Abm", u"5#m"}, {u"A", u"6"},     {u"Am", u"6m"},   {u"Bb", u"6#"},   {u"A#", u"6#"},
    {u"Bbm", u"6#m"}, {u"A#m", u"6#m"}, {u"B", u"7"},     {u"H", u"7"},     {u"Bm", u"7m"},
}};

QString degreeOf(QStringView token)
{
    for (const Degree &degree : degreeTable) {
        if (token == QStringView(degree.token))
            return QString::fromUtf16(degree.number);
    }
    return {};
}

// Nashville tokens of the key of C and their chords.
QString chordOfDegree(QStringView token)
{
    static const char16_t *const naturals[] = {u"C", u"D", u"E", u"F", u"G", u"A", u"B"};
    static const char16_t *const sharps[] = {u"C#", u"D#", u"E#", u"F#", u"G#", u"A#"};
    if (token.isEmpty() || token[0] < u'1' || token[0] > u'7')
        return {};
    const int digit = token[0].unicode() - u'1';
    if (token.size() == 1)
        return QString::fromUtf16(naturals[digit]);
    const QChar second = token[1];
    if (second == u'm' || second == u'-')
        return QString::fromUtf16(naturals[digit]) + u'm';
    if (second == u'M')
        return QString::fromUtf16(naturals[digit]);
    if (second == u'#' && digit < 6) {
        if (token.size() == 2)
            return QString::fromUtf16(sharps[digit]);
        if (token.size() == 3 && token[2] == u'm')
            return QString::fromUtf16(sharps[digit]) + u'm';
    }
    return {};
}

// Rewrites the part after the first '/' with `convert`.
template <typename Convert>
QString withConvertedBass(const QString &text, Convert convert)
{
    const qsizetype slash = text.indexOf(u'/');
    if (slash < 0)
        return text;
    return text.left(slash + 1) + convert(text.mid(slash + 1));
}

// Applies `convert` to every '/'-separated part of a name.
template <typename Convert>
QString convertParts(const QString &name, Convert convert)
{
    QString result;
    qsizetype start = 0;
    while (true) {
        const qsizetype slash = name.indexOf(u'/', start);
        result += convert(QStringView(name).mid(start, slash < 0 ? -1 : slash - start));
        if (slash < 0)
            return result;
        result += u'/';
        start = slash + 1;
    }
}

// What both Nashville directions share: names too long for a chord and keys
// that name no note leave the name as it is; an optional chord keeps its
// parentheses; `convertRoot` rewrites the part before any "/" (false: leave
// the whole name as written; a bass-only "/F#" has no such part), and the
// bass after the "/" goes through the same conversion.
using RootConversion = bool (*)(QString &text, int keyIndex, bool minorKey, QChar &accidental);
using KeyConversion = QString (*)(const QString &name, const QString &key, QChar accidental);

QString convertInKey(const QString &name, const QString &key, QChar accidental, KeyConversion self,
                     RootConversion convertRoot)
{
    if (name.isEmpty() || name.size() > maxChordNameLength)
        return name;
    Optional chord(name);
    int keyIndex = 0;
    bool minorKey = false;
    if (!keyRoot(key, &keyIndex, &minorKey))
        return name;
    QString &text = chord.inner;
    if (!text.isEmpty() && !text.startsWith(u'/') && !convertRoot(text, keyIndex, minorKey, accidental))
        return name;
    text = withConvertedBass(text, [&](const QString &bass) { return self(bass, key, accidental); });
    return chord.result();
}

} // namespace

int noteIndex(QStringView text)
{
    if (text.isEmpty())
        return 255;
    QChar letter = text[0];
    if (isLowerNote(letter))
        letter = letter.toUpper();
    const QChar accidental = text.size() > 1 && isAccidental(text[1]) ? text[1] : QChar();
    static constexpr int natural[] = {9, 11, 0, 2, 4, 5, 7, 11}; // A B C D E F G H
    if (!isUpperNote(letter))
        return 255;
    const int base = natural[letter.unicode() - u'A'];
    if (accidental.isNull())
        return base;
    if (letter == u'H')
        return 255; // no H# or Hb
    if (accidental == u'#')
        return base == 11 ? 255 : base + 1; // no B#
    return base == 0 ? 11 : base - 1;       // Cb is B
}

QString noteName(int index, bool flats)
{
    // Literals: handing one out allocates nothing, and transposition asks often.
    static const QString sharpNames[] = {
        QStringLiteral("C"),  QStringLiteral("C#"), QStringLiteral("D"),  QStringLiteral("D#"),
        QStringLiteral("E"),  QStringLiteral("F"),  QStringLiteral("F#"), QStringLiteral("G"),
        QStringLiteral("G#"), QStringLiteral("A"),  QStringLiteral("A#"), QStringLiteral("B")};
    static const QString flatNames[] = {
        QStringLiteral("C"),  QStringLiteral("Db"), QStringLiteral("D"),  QStringLiteral("Eb"),
        QStringLiteral("E"),  QStringLiteral("F"),  QStringLiteral("Gb"), QStringLiteral("G"),
        QStringLiteral("Ab"), QStringLiteral("A"),  QStringLiteral("Bb"), QStringLiteral("B")};
    if (index < 0 || index > 11)
        return QStringLiteral("?");
    return flats ? flatNames[index] : sharpNames[index];
}

bool isMinorChord(QStringView name)
{
    if (name.isEmpty())
        return false;
    if (isLowerNote(name[0]))
        return true;
    if (name.size() < 2)
        return false;
    const qsizetype i = isAccidental(name[1]) ? 2 : 1;
    return i < name.size() && name[i] == u'm' && (i + 1 == name.size() || name[i + 1] != u'a');
}

bool keyUsesFlats(int index, bool minor)
{
    static constexpr bool minorFlats[12] = {true, false, true, true, false, true, false, true, false, false, true, false};
    static constexpr bool majorFlats[12] = {false, true, false, true, false, true, true, false, true, false, true, false};
    const int i = modulo12(index);
    return minor ? minorFlats[i] : majorFlats[i];
}

bool isNashvilleChord(QStringView text)
{
    while (text.size() >= 2 && text.startsWith(u'(') && text.endsWith(u')'))
        text = text.mid(1);
    return !text.isEmpty() && text[0] >= u'1' && text[0] <= u'7';
}

bool isChordName(QStringView text)
{
    while ((text.size() >= 2 && text.startsWith(u'(') && text.endsWith(u')'))
           || (text.size() > 1 && text.startsWith(u'/')))
        text = text.mid(1);
    return !text.isEmpty() && isUpperNote(text[0]);
}

QString normalizeChordName(QStringView name)
{
    if (name.size() > 2 && name.startsWith(u'(') && name.endsWith(u')'))
        name = name.mid(1, name.size() - 2);
    const QStringView root = name.left(rootLength(name));
    QString suffix = name.mid(root.size()).toString();
    // A suffix spelled "Maj" already becomes "maj", not "majaj".
    if (suffix.startsWith(QLatin1String("maj"), Qt::CaseInsensitive))
        suffix.replace(0, 3, QStringLiteral("maj"));
    else if (suffix.startsWith(u'M'))
        suffix.replace(0, 1, QStringLiteral("maj"));
    const int index = root.isEmpty() ? 255 : noteIndex(root);
    QString canonical = noteName(index, false);
    if (index == 10 || index == 3)
        canonical = noteName(index, true); // Bb and Eb, not A# and D#
    return canonical + suffix;
}

QString transposeChordName(const QString &name, int semitones, QChar accidental, bool rootOnly)
{
    if (name.isEmpty())
        return name;
    Optional chord(name);
    QString &text = chord.inner;
    if (!text.isEmpty() && !text.startsWith(u'/')) {
        const qsizetype length = rootLength(text);
        const int index = noteIndex(text);
        if (index != 255) {
            const QString root = noteName(modulo12(index + semitones), accidental == u'b');
            text.replace(0, length, root);
            // "F#b5" a step up as "Gb5" would read as G flat: after a plain
            // root an alteration goes in parentheses, "G(b5)".
            if (root.size() == 1 && text.size() > 1 && isAccidental(text[1])) {
                qsizetype end = 2;
                while (end < text.size() && text[end].isDigit())
                    ++end;
                text.insert(end, u')');
                text.insert(1, u'(');
            }
        }
    }
    if (!rootOnly) {
        text = withConvertedBass(text, [&](const QString &bass) {
            if (bass.isEmpty() || !isUpperNote(bass[0]))
                return bass;
            // A bass spelled with its own accidental keeps that preference.
            const QChar bassAccidental = bass.size() > 1 && isAccidental(bass[1]) ? bass[1] : accidental;
            return transposeChordName(bass, semitones, bassAccidental, false);
        });
    }
    return chord.result();
}

QString chordToNashville(const QString &name, const QString &key, QChar accidental)
{
    return convertInKey(name, key, accidental, chordToNashville,
                        [](QString &text, int keyIndex, bool minorKey, QChar &accidental) {
                            const int shift = (minorKey ? -(keyIndex + 3) : -keyIndex) % 12;
                            text = transposeChordName(text, shift, accidental, true);
                            const qsizetype n = tokenLength(text);
                            QString token = text.left(n);
                            QString rest = text.mid(n);
                            // "-" is another minor mark; "M" a major one, spelled "maj" before
                            // an extension so that the number converts back to the same chord.
                            if (token.endsWith(u'-')) {
                                token.back() = u'm';
                            } else if (token.size() > 1 && token.endsWith(u'M')) {
                                token.chop(1);
                                if (!rest.isEmpty())
                                    rest.prepend(QStringLiteral("maj"));
                            }
                            const QString number = degreeOf(token);
                            if (number.isEmpty()) {
                                // Keep the chord rather than drop its root (B#, Hb ...).
                                MV_TRACE("Unknown nashville chord for %s", qPrintable(token));
                                return false;
                            }
                            MV_TRACE("-- %s to %s", qPrintable(token), qPrintable(number));
                            text = number + rest;
                            return true;
                        });
}

QString nashvilleToChord(const QString &name, const QString &key, QChar accidental)
{
    return convertInKey(name, key, accidental, nashvilleToChord,
                        [](QString &text, int keyIndex, bool minorKey, QChar &accidental) {
                            const int shift = modulo12(minorKey ? keyIndex + 3 : keyIndex);
                            const qsizetype n = tokenLength(text);
                            const QString root = chordOfDegree(QStringView(text).left(n));
                            if (root.isEmpty())
                                return false; // not a degree (8, 7# ...)
                            // Without an accidental of the caller's, the key's own spelling (Bb, not A#).
                            if (accidental.isNull())
                                accidental = keyUsesFlats(keyIndex, minorKey) ? u'b' : u'#';
                            // Respells the root (E# too). The root only: a number bass is
                            // converted on its own below, and a letter bass is a note as written.
                            text = transposeChordName(root + text.mid(n), shift, accidental, true);
                            return true;
                        });
}

QString toLatin(const QString &name)
{
    static const char16_t *const syllables[] = {u"LA", u"SI", u"DO", u"RE", u"MI", u"FA", u"SOL"}; // A-G
    if (name.size() > maxChordNameLength)
        return name;
    return convertParts(name, [](QStringView part) {
        if (part.isEmpty() || part[0] < u'A' || part[0] > u'G')
            return part.toString();
        return QString::fromUtf16(syllables[part[0].unicode() - u'A']) + part.mid(1).toString();
    });
}

QString fromLatin(const QString &name)
{
    static const std::pair<const char16_t *, QChar> syllables[] = {
        {u"DO", u'C'}, {u"RE", u'D'}, {u"MI", u'E'}, {u"FA", u'F'}, {u"SOL", u'G'}, {u"LA", u'A'}, {u"SI", u'B'}};
    if (name.size() > maxChordNameLength)
        return name;
    const QString &text = name;
    QString result;
    qsizetype start = 0;
    while (true) {
        const qsizetype slash = text.indexOf(u'/', start);
        const QStringView part = QStringView(text).mid(start, slash < 0 ? -1 : slash - start);
        QString converted = part.toString();
        for (const auto &[syllable, letter] : syllables) {
            if (part.startsWith(QStringView(syllable))) {
                converted = letter + part.mid(QStringView(syllable).size()).toString();
                break;
            }
        }
        result += converted;
        if (slash < 0)
            return result;
        // A slash with less than two characters after it is still being typed.
        if (text.size() - (slash + 1) < 2)
            return result + text.mid(slash);
        result += u'/';
        start = slash + 1;
    }
}

QString toGerman(const QString &name)
{
    if (name.size() > maxChordNameLength)
        return name;
    return convertParts(name, [](QStringView part) {
        QString text = part.toString();
        // A lower-case root is a minor chord, and stays lower case: b is
        // shown h, bb is shown b, as German names read them back.
        if (!text.startsWith(u'B') && !text.startsWith(u'b'))
            return text;
        if (text.size() > 1 && text[1] == u'b')
            text.remove(1, 1);
        else
            text[0] = text[0] == u'b' ? u'h' : u'H';
        return text;
    });
}

QString fromGerman(const QString &name)
{
    if (name.size() > maxChordNameLength)
        return name;
    return convertParts(name, [](QStringView part) {
        QString text = part.toString();
        if (!text.isEmpty() && isLowerNote(text[0])) {
            // A lower-case root is the minor chord.
            text[0] = text[0].toUpper();
            text.insert(rootLength(text), u'm');
        }
        if (text.startsWith(u'B'))
            text.insert(1, u'b');
        else if (text.startsWith(u'H'))
            text[0] = u'B';
        return text;
    });
}

QString toNotation(const QString &englishName, int notation)
{
    switch (notation) {
    case LatinNotation: return toLatin(englishName);
    case GermanNotation: return toGerman(englishName);
    default: return englishName;
    }
}

QString fromNotation(const QString &typedName, int notation)
{
    switch (notation) {
    case LatinNotation: return fromLatin(typedName);
    case GermanNotation: return fromGerman(typedName);
    default: return typedName;
    }
}
