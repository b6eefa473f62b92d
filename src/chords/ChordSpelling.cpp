/*
 * Turns a written chord name into a root pitch class, an optional bass interval and a list of
 * intervals. spellChord trims the name, drops one pair of enclosing parentheses, and reads the
 * root with noteIndex. It then splits off a trailing "/note" bass and passes the rest to
 * CSuffixReader. The reader consumes the suffix token by token, changing its third, fifth, seventh
 * and tension state. After a successful read, intervals() builds the list. When parsing fails, a
 * reason is written to `why` if the caller gave one.
 */
#include "chords/ChordSpelling.h"

#include "chords/ChordNames.h"

#include <algorithm>

namespace {

// Some names share a value (minorThird and sharpNinth are both 3), so intervals() skips any
// interval already in its list.
constexpr int flatNinth = 1, ninth = 2, sharpNinth = 3, minorThird = 3, majorThird = 4, eleventh = 5,
              sharpEleventh = 6, flatFifth = 6, fifth = 7, sharpFifth = 8, flatThirteenth = 8, sixth = 9,
              diminishedSeventh = 9, minorSeventh = 10, majorSeventh = 11;

// Reads the quality after the root, token by token, into the chord's parts.
class CSuffixReader
{
public:
    // Only a view is kept, so the suffix text must outlive the reader. Call read before intervals.
    explicit CSuffixReader(QStringView suffix) : m_text(suffix) {}

    bool read(QString *why);
    std::vector<int> intervals() const;

private:
    bool readToken();
    bool accept(QStringView token);
    std::optional<int> number();
    // An existing seventh is kept. After "maj9" sets the major seventh, the 9's extension does not
    // replace it.
    void addSeventh() { m_seventh = m_seventh.value_or(m_major ? majorSeventh : minorSeventh); }
    bool extension(int degree, bool added);
    bool alteration(QChar sign, int degree);
    void addTension(int interval) { m_tensions.push_back(interval); }
    bool hasTension(int interval) const
    {
        return std::find(m_tensions.begin(), m_tensions.end(), interval) != m_tensions.end();
    }

    QStringView m_text;
    qsizetype m_at = 0;
    bool m_major = false; // "maj" asks for the major seventh of later numbers
    bool m_sawNumber = false;
    // With no tokens, these defaults give the major triad {0, 4, 7}.
    std::optional<int> m_third = majorThird;
    std::optional<int> m_fifth = fifth;
    std::optional<int> m_seventh;
    std::vector<int> m_tensions;
};

bool CSuffixReader::accept(QStringView token)
{
    // Matching is case-sensitive, so in readToken longer spellings must be tried before their
    // prefixes ("maj" before "ma" before "M").
    if (!m_text.sliced(m_at).startsWith(token))
        return false;
    m_at += token.size();
    return true;
}

std::optional<int> CSuffixReader::number()
{
    qsizetype end = m_at;
    // At most two digits are read, so "135" reads as 13 and then 5. The separate "69" check in
    // readToken comes first.
    while (end < m_text.size() && m_text[end].isDigit() && end - m_at < 2)
        ++end;
    if (end == m_at)
        return std::nullopt;
    const int value = m_text.sliced(m_at, end - m_at).toInt();
    m_at = end;
    // Once a number has been read, a later "+" is treated as an alteration ("7+5") and no longer
    // as aug.
    m_sawNumber = true;
    return value;
}

// A chord number: 7, 9, 11 and 13 bring the seventh along unless added.
bool CSuffixReader::extension(int degree, bool added)
{
    // For "9", the reader adds tension 2 and then the minor seventh, which yields {0, 4, 10, 2,
    // 7}. Degrees not listed here make the token fail.
    switch (degree) {
    case 2:
    case 9:
        addTension(ninth);
        break;
    case 4:
    case 11:
        addTension(eleventh);
        // The 11th chord leaves the major third out, as it clashes, and keeps the 9th.
        if (!added && m_third == majorThird) {
            m_third.reset();
            addTension(ninth);
        }
        break;
    case 6:
    case 13:
        addTension(sixth);
        break;
    case 7:
        break;
    default:
        return false;
    }
    if (!added && degree >= 7)
        addSeventh();
    return true;
}

bool CSuffixReader::alteration(QChar sign, int degree)
{
    // A '+' counts as sharp. Any other sign ('b', '-') counts as flat.
    const bool sharp = sign == u'#' || sign == u'+';
    switch (degree) {
    case 5:
        m_fifth = sharp ? sharpFifth : flatFifth;
        return true;
    case 9:
        addTension(sharp ? sharpNinth : flatNinth);
        return true;
    case 11:
        addTension(sharp ? sharpEleventh : eleventh);
        return true;
    case 6:
    case 13:
        addTension(sharp ? sixth : flatThirteenth);
        return true;
    default:
        return false;
    }
}

bool CSuffixReader::readToken()
{
    // "o" for diminished and "-" for minor are recognized only as the first token. Later, a '-'
    // reads as a flat alteration, as in "7-9".
    const bool atStart = m_at == 0;
    // Separators are skipped, so "7(b9)" reads as "7" and then "b9".
    if (accept(u"(") || accept(u")") || accept(u",") || accept(u" ") || accept(u"/"))
        return true;
    if (accept(u"maj") || accept(u"Maj") || accept(u"ma") || accept(u"M") || accept(u"\u0394")) {
        m_major = true;
        if (m_at < m_text.size() && m_text[m_at].isDigit()) {
            const std::optional<int> degree = number();
            m_seventh = majorSeventh;
            // After "maj7" the seventh is major. After "maj9" the 9 goes through extension, which
            // keeps that major seventh. Any other number, such as "maj5", fails.
            return degree && (*degree == 7 || extension(*degree, false));
        }
        return true;
    }
    if (accept(u"dim") || accept(u"\u00B0") || (atStart && accept(u"o"))) {
        m_third = minorThird;
        m_fifth = flatFifth;
        // Without a 7, "dim" is the triad {0, 3, 6}. "dim7" adds 9.
        if (accept(u"7"))
            m_seventh = diminishedSeventh;
        return true;
    }
    if (accept(u"\u00F8")) {
        m_third = minorThird;
        m_fifth = flatFifth;
        m_seventh = minorSeventh;
        accept(u"7");
        return true;
    }
    // "mmaj7" reaches this branch first, because the major checks above do not match a lower-case
    // 'm'. The following "maj7" then adds the major seventh.
    if (accept(u"min") || accept(u"mi") || accept(u"m") || (atStart && accept(u"-"))) {
        m_third = minorThird;
        return true;
    }
    if (accept(u"aug") || (!m_sawNumber && accept(u"+"))) {
        m_fifth = sharpFifth;
        return true;
    }
    if (accept(u"sus")) {
        const std::optional<int> degree = number();
        // A bare "sus" is sus4. sus2 and sus9 put 2 in place of the third.
        m_third = degree == 2 || degree == 9 ? ninth : eleventh;
        return !degree || *degree == 2 || *degree == 4 || *degree == 9;
    }
    if (accept(u"add")) {
        QChar sign;
        if (accept(u"#") || accept(u"b"))
            sign = m_text[m_at - 1];
        const std::optional<int> degree = number();
        // Without a sign, the degree is added with no seventh ("add9"). With a sign, it is an
        // alteration ("add#11").
        return degree && (sign.isNull() ? extension(*degree, true) : alteration(sign, *degree));
    }
    if (accept(u"no") || accept(u"omit")) {
        const std::optional<int> degree = number();
        if (degree == 3)
            m_third.reset();
        else if (degree == 5)
            m_fifth.reset();
        return degree == 3 || degree == 5;
    }
    if (accept(u"alt")) {
        addSeventh();
        m_fifth = sharpFifth;
        addTension(flatNinth);
        addTension(sharpNinth);
        return true;
    }
    // "m7b5" reaches this branch after "m" and "7", and lowers the fifth to 6. The result is {0,
    // 3, 6, 10}.
    if (accept(u"#") || accept(u"b") || accept(u"+") || accept(u"-")) {
        const QChar sign = m_text[m_at - 1];
        const std::optional<int> degree = number();
        return degree && alteration(sign, *degree);
    }
    if (m_at < m_text.size() && m_text[m_at].isDigit()) {
        // "69" is the six-nine chord; other numbers are read one degree at a time.
        if (accept(u"69")) {
            m_sawNumber = true;
            return extension(6, true) && extension(9, true);
        }
        const std::optional<int> degree = number();
        if (!degree)
            return false;
        // These readings apply only as the first token, so a later 2 or 4 is an ordinary
        // extension.
        if (atStart && (*degree == 2 || *degree == 4)) { // C2 and C4 are suspended chords
            m_third = *degree == 2 ? ninth : eleventh;
            return true;
        }
        if (atStart && *degree == 5) { // the power chord
            m_third.reset();
            return true;
        }
        // A 9 after the 6 (C6/9) is added, as the 6 is: neither brings a seventh.
        const bool added = *degree == 6 || (*degree == 9 && !m_seventh && hasTension(sixth));
        return extension(*degree, added);
    }
    return false;
}

bool CSuffixReader::read(QString *why)
{
    // Each successful token advances the position, so the loop ends.
    while (m_at < m_text.size()) {
        const qsizetype start = m_at;
        if (!readToken()) {
            if (why)
                *why = QStringLiteral("\"%1\" names no chord tone").arg(m_text.sliced(start).toString());
            return false;
        }
    }
    return true;
}

std::vector<int> CSuffixReader::intervals() const
{
    // The root comes first and a perfect fifth comes last, which is the order the voicing relies
    // on when strings run short. An altered fifth goes right after the third. For "7sus4" this
    // gives {0, 5, 10, 7}.
    std::vector<int> intervals{0};
    const auto add = [&](std::optional<int> interval) {
        if (interval && std::find(intervals.begin(), intervals.end(), *interval) == intervals.end())
            intervals.push_back(*interval);
    };
    add(m_third);
    if (m_fifth != fifth)
        add(m_fifth);
    add(m_seventh);
    for (const int tension : m_tensions)
        add(tension);
    if (m_fifth == fifth)
        add(m_fifth);
    return intervals;
}

// The root's length: a letter with an optional sharp or flat.
qsizetype rootLength(QStringView name)
{
    return name.size() > 1 && (name[1] == u'#' || name[1] == u'b') ? 2 : 1;
}

bool isPlainNote(QStringView text)
{
    // Only a capital letter with an optional accidental and nothing more qualifies. A lower-case
    // "add2" or a number such as "9" does not.
    return !text.isEmpty() && text.size() == rootLength(text) && noteIndex(text) <= 11 && text[0].isUpper();
}

} // namespace

std::optional<ChordSpelling> spellChord(QStringView name, QString *why)
{
    QStringView chord = name.trimmed();
    if (chord.startsWith(u'(') && chord.endsWith(u')'))
        chord = chord.sliced(1, chord.size() - 2);
    const int root = chord.isEmpty() ? 255 : noteIndex(chord);
    // An empty name gives 255, so the check stops there and chord[0] is never read. Lower-case
    // roots are rejected.
    if (root > 11 || !chord[0].isUpper()) {
        if (why)
            *why = QStringLiteral("no root note");
        return std::nullopt;
    }
    QStringView suffix = chord.sliced(rootLength(chord));
    ChordSpelling spelling;
    spelling.root = root;
    // A note after the last "/" is the bass; "6/9" and "m7/add2" only continue the quality.
    const qsizetype slash = suffix.lastIndexOf(u'/');
    if (slash >= 0 && isPlainNote(suffix.sliced(slash + 1))) {
        // Adding 12 keeps the result in 0-11. For "E/C", 0 - 4 + 12 = 8.
        spelling.bassInterval = (noteIndex(suffix.sliced(slash + 1)) - root + 12) % 12;
        suffix = suffix.first(slash);
    }
    CSuffixReader reader(suffix);
    if (!reader.read(why))
        return std::nullopt;
    spelling.intervals = reader.intervals();
    // A bass equal to the root, as in "C/C", is dropped.
    if (spelling.bassInterval == 0)
        spelling.bassInterval.reset();
    return spelling;
}
