/*
 * Supplies hand-kept chord shapes for the guitar and the C- and D-tuned ukuleles. The named
 * function splits each open shape's chord name into root, suffix and slash bass and parses its
 * fret string. shapes keeps those whose root, suffix and bass match exactly. For the guitar's
 * plain chords it then adds the E-form and A-form barre shapes of the same suffix, moved up to the
 * wanted root. Any other instrument name yields no shapes.
 */
#include "chords/ShapeBook.h"

#include "chords/Chord.h"
#include "chords/ChordNames.h"

#include <algorithm>

namespace {

struct OpenShape {
    const char *chord;
    const char *frets; // one character per string: "x" silent, else the fret
};

const OpenShape guitarShapes[] = {
    {"C", "x32010"},    {"D", "xx0232"},    {"G", "320003"},     {"Dm", "xx0231"},    {"B7", "x21202"},
    {"C7", "x32310"},   {"D7", "xx0212"},   {"E7", "020100"},    {"G7", "320001"},    {"A7", "x02020"},
    {"Dm7", "xx0211"},  {"Em7", "022030"},  {"Am7", "x02010"},   {"Cmaj7", "x32000"},
    {"Dmaj7", "xx0222"}, {"Fmaj7", "xx3210"}, {"Dsus2", "xx0230"}, {"Dsus4", "xx0233"}, {"Asus2", "x02200"},
    {"Asus4", "x02230"}, {"Esus4", "022200"}, {"Cadd9", "x32030"},
    {"G6", "320000"},   {"D6", "xx0202"},   {"Gadd9", "300003"},
    {"G/B", "x20003"},  {"D/F#", "200232"}, {"C/G", "332010"},
};

const OpenShape ukuleleShapes[] = {
    {"C", "0003"},     {"D", "2220"},     {"E", "4442"},     {"F", "2010"},     {"G", "0232"},    {"A", "2100"},
    {"B", "4322"},     {"Bb", "3211"},    {"Eb", "0331"},    {"Ab", "5343"},    {"Db", "1114"},   {"Am", "2000"},
    {"Bm", "4222"},    {"Cm", "0333"},    {"Dm", "2210"},    {"Em", "0432"},    {"Fm", "1013"},   {"Gm", "0231"},
    {"F#m", "2120"},   {"C#m", "1104"},   {"Bbm", "3111"},   {"C7", "0001"},    {"D7", "2223"},   {"E7", "1202"},
    {"F7", "2313"},    {"G7", "0212"},    {"A7", "0100"},    {"B7", "2322"},    {"Bb7", "1211"},  {"Am7", "0000"},
    {"Dm7", "2213"},   {"Em7", "0202"},   {"Gm7", "0211"},   {"Bm7", "2222"},   {"Cm7", "3333"},  {"Cmaj7", "0002"},
    {"Gmaj7", "0222"}, {"Amaj7", "1100"}, {"Dmaj7", "2224"}, {"C6", "0000"},    {"G6", "0202"},   {"Csus4", "0013"},
    {"Dsus4", "0230"}, {"Gsus4", "0233"}, {"Asus4", "2200"}, {"Csus2", "0233"}, {"Dsus2", "2200"}, {"Cadd9", "0203"},
    {"Caug", "1003"},
};

// Barre shapes by suffix, written at the open position of E and of A.
struct MoveableShape {
    const char *suffix;
    const char *eForm; // "" when the form is not one players use
    const char *aForm;
};

const MoveableShape guitarMoveableShapes[] = {
    {"", "022100", "x02220"},   {"m", "022000", "x02210"},   {"7", "020100", "x02020"},
    {"m7", "020000", "x02010"}, {"maj7", "021100", "x02120"}, {"sus4", "022200", "x02230"},
    {"sus2", "", "x02200"},     {"7sus4", "020200", "x02030"}, {"6", "022120", "x02222"},
    {"m6", "022020", "x02212"}, {"5", "022xxx", "x022xx"}
};

// Pitch classes of the open E and A strings, where the two barre forms have their roots;
// movedShape shifts from them.
const int eRoot = 4, aRoot = 9;

Frets parseShape(const char *text)
{
    Frets frets;
    frets.fill(CChord::notPlayed);
    // Characters past the last string are ignored and strings past the text's end stay not played;
    // every other character is read as a single digit, so only frets 0 to 9 can be written.
    for (size_t s = 0; s < frets.size() && text[s]; ++s)
        frets[s] = text[s] == 'x' ? CChord::notPlayed : text[s] - '0';
    return frets;
}

// The shape moved up so that its root lands on `rootClass`.
Frets movedShape(const char *text, int shapeRoot, int rootClass)
{
    // Always a shift up of 0 to 11 frets: a G (7) E-form shifts by 3, turning 022100 into 355433,
    // and a G A-form shifts by 10.
    const int shift = (rootClass - shapeRoot + 12) % 12;
    Frets frets = parseShape(text);
    for (int &fret : frets) {
        if (fret != CChord::notPlayed)
            fret += shift;
    }
    return frets;
}

template<size_t N>
std::vector<CShapeBook::NamedShape> named(const OpenShape (&table)[N], int rootShift)
{
    std::vector<CShapeBook::NamedShape> shapes;
    for (const OpenShape &shape : table) {
        const QString chord = QString::fromLatin1(shape.chord).section(u'/', 0, 0);
        const QString bass = QString::fromLatin1(shape.chord).section(u'/', 1);
        const int root = noteIndex(chord);
        // The suffix follows the one-letter root and any sharp or flat: F#m gives m, Bb gives an
        // empty suffix, B7 gives 7.
        const QString suffix = chord.mid(chord.size() > 1 && (chord[1] == u'#' || chord[1] == u'b') ? 2 : 1);
        std::optional<int> bassInterval;
        if (!bass.isEmpty())
            bassInterval = (noteIndex(bass) - root + 12) % 12;
        // rootShift moves only the filed root, not the frets, so for Ukulele_D each ukulele shape
        // answers for the chord two semitones higher.
        shapes.push_back({(root + rootShift) % 12, suffix, bassInterval, parseShape(shape.frets)});
    }
    return shapes;
}

} // namespace

CShapeBook::CShapeBook(const QString &instrumentName)
    : m_instrument(instrumentName)
    , m_rootShift(instrumentName == u"Ukulele_D" ? 2 : 0)
{
}

std::vector<CShapeBook::NamedShape> CShapeBook::openShapes() const
{
    if (m_instrument == u"Guitar")
        return named(guitarShapes, 0);
    if (m_instrument == u"Ukulele_C" || m_instrument == u"Ukulele_D")
        return named(ukuleleShapes, m_rootShift);
    return {};
}

std::vector<Frets> CShapeBook::shapes(int rootClass, const QString &suffix, std::optional<int> bassInterval) const
{
    std::vector<Frets> found;
    for (const NamedShape &shape : openShapes()) {
        // Matching is exact: a shape with a slash bass never answers a plain chord, and the suffix
        // must be spelled as the table spells it.
        if (shape.rootClass == rootClass && shape.suffix == suffix && shape.bassInterval == bassInterval)
            found.push_back(shape.frets);
    }
    // The barre shapes hold the root lowest: none is a slash chord.
    if (m_instrument != u"Guitar" || bassInterval)
        return found;
    for (const MoveableShape &shape : guitarMoveableShapes) {
        if (suffix != QLatin1String(shape.suffix))
            continue;
        // The lower of the two positions first.
        std::vector<Frets> moved;
        // An empty eForm marks a form not offered, as for sus2, so only the A-form is moved.
        if (*shape.eForm)
            moved.push_back(movedShape(shape.eForm, eRoot, rootClass));
        if (*shape.aForm)
            moved.push_back(movedShape(shape.aForm, aRoot, rootClass));
        // The key is the smallest stored value, so open strings pull a shape forward: for E, the
        // unmoved E-form (lowest 0) comes before the A-form moved to 7.
        std::sort(moved.begin(), moved.end(), [](const Frets &a, const Frets &b) {
            const auto firstFret = [](const Frets &f) { return *std::min_element(f.begin(), f.end()); };
            return firstFret(a) < firstFret(b);
        });
        found.insert(found.end(), moved.begin(), moved.end());
    }
    return found;
}
