/*
 * Checks CInstrument tunings, how chord frets turn into notes on an instrument, and the helpers
 * adaptToTuning and revoiceForTuning that move a fingering to another tuning. Notes are semitones
 * counted from C, so the standard guitar's low E is -8. Small helpers build an instrument by name
 * through setTuningByName, a guitar retuned from text, and a six-string chord named E with given
 * frets.
 */
#include "chords/Instrument.h"

#include "chords/Chord.h"
#include "chords/ChordDefinition.h"

#include <gtest/gtest.h>

namespace {

// Shorthand for an unplayed string in the expected fret arrays.
constexpr int x = CChord::notPlayed;

// Sets the name and string count first, because setTuningByName reads both: a known name replaces
// the count, while an unknown one keeps it.
CInstrument instrumentNamed(const QString &name, int stringCount = 6)
{
    CInstrument instrument;
    instrument.name = name;
    instrument.stringCount = stringCount;
    instrument.setTuningByName();
    return instrument;
}

CInstrument guitarTuned(const char *tuning)
{
    CInstrument guitar = instrumentNamed(QStringLiteral("Guitar"));
    guitar.setTuningFromText(QString::fromUtf8(tuning));
    return guitar;
}

// The name E is fixed; only the frets differ between cases.
CChord palmChord(std::array<int, 6> frets)
{
    CChord chord;
    chord.setName(QStringLiteral("E"));
    chord.frets = frets;
    return chord;
}

} // namespace

TEST(InstrumentTest, NewInstrumentIsAStandardGuitar)
{
    const CInstrument guitar;
    EXPECT_EQ(guitar.name, "Guitar");
    EXPECT_EQ(guitar.stringCount, 6);
    EXPECT_EQ(guitar.getTuningText(true), "# E A D G B E");
    // The lowest string is E, 8 semitones below C; asking for index 6 is expected to give 0.
    EXPECT_EQ(guitar.getStringNote(0), -8);
    EXPECT_EQ(guitar.getStringNote(6), 0);
    EXPECT_FALSE(guitar.hasTuningDelta());
}

TEST(InstrumentTest, BuiltInTuningsByName)
{
    // firstNote is the lowest string's note in semitones from C. Bass_5's -25 lies one semitone
    // under two octaves below C, while the Charango's lowest string sits above C at 19.
    const struct {
        const char *name;
        int stringCount;
        const char *text;
        int firstNote;
    } cases[] = {
        {"Ukulele_C", 4, "G C E A", 7},
        {"Ukulele_D", 4, "A D F# B", 9},
        {"Banjo", 5, "G D G B D", -5},
        {"Mountain_Dulcimer", 3, "D A D", 2},
        {"Guitalele", 6, "A D G C E A", -3},
        {"Bass_5", 5, "B E A D G", -25},
        {"Charango", 5, "G C E A E", 19},
        {"Ronroco", 5, "D G B E B", 14},
        {"ukulele_c", 6, "E A D G B E", -8}, // names match exactly
        {"Oud", 6, "E A D G B E", -8},
    };
    for (const auto &c : cases) {
        const CInstrument instrument = instrumentNamed(QString::fromUtf8(c.name));
        EXPECT_EQ(instrument.stringCount, c.stringCount) << c.name;
        EXPECT_EQ(instrument.getTuningText(false), c.text) << c.name;
        EXPECT_EQ(instrument.getStringNote(0), c.firstNote) << c.name;
    }
    const CInstrument unknown = instrumentNamed(QStringLiteral("Oud"), 4);
    EXPECT_EQ(unknown.stringCount, 4) << "an unknown name keeps its string count";

    // The piano keeps the string count it is given and shows C for each string.
    const CInstrument piano = instrumentNamed(QStringLiteral("Piano"), 5);
    EXPECT_TRUE(piano.isPiano());
    EXPECT_EQ(piano.stringCount, 5);
    EXPECT_EQ(piano.getTuningText(false), "C C C C C");
}

TEST(InstrumentTest, TuningFromText)
{
    const struct {
        const char *text;
        const char *expected;
        // firstDelta is the lowest string's shift from standard E: D gives -2, F# gives +2, and Bb
        // (shown as A#) counts as +6 up rather than -6 down.
        int firstDelta;
    } cases[] = {
        {"# D A D G B E", "D A D G B E", -2},
        {"# F# A D G B E", "F# A D G B E", 2},
        {"#   D   A", "D A D G B E", -2},          // only the strings named change
        {"# Bb A D G B E", "A# A D G B E", 6},     // a tritone goes up
        {"# D A D G B E A D", "D A D G B E", -2},  // extra tokens are ignored
        {"# ? A D G B E", "E A D G B E", 0},       // an unknown note leaves its string
        {"D A D G B E", "E A D G B E", 0},         // no "#": nothing changes
        {"#D A D G B E", "E A D G B E", 0},
        {"", "E A D G B E", 0},
    };
    for (const auto &c : cases) {
        const CInstrument guitar = guitarTuned(c.text);
        EXPECT_EQ(guitar.getTuningText(false), c.expected) << c.text;
        EXPECT_EQ(guitar.tuningDelta[0], c.firstDelta) << c.text;
    }
    CInstrument dropD = guitarTuned("# D A D G B E");
    // The delta is added to the note: -8 - 2 = -10, the low D.
    EXPECT_EQ(dropD.getStringNote(0), -10);
    // resetTuning returns every string to standard, so the text shows E again.
    dropD.resetTuning();
    EXPECT_EQ(dropD.getTuningText(true), "# E A D G B E");
}

TEST(InstrumentTest, NotesOfAChord)
{
    // The definition text holds the name, one further number, then the frets. G's frets 3 2 0 0 0
    // 3 on open strings -8, -3, 2, 7, 11, 16 give -5, -1, 2, 7, 11, 19.
    const CChord g = parseChordDefinition(u"G 0 3 2 0 0 0 3");
    const CInstrument guitar;
    EXPECT_EQ(g.getNotes(guitar, false), (QList<int>{-5, -1, 2, 7, 11, 19}));
    EXPECT_EQ(g.getNotes(guitar, true), (QList<int>{-5, -3, 2, 7, 13, 19})) << "frets read last string first";
    // Pitch classes come in order of first appearance with repeats dropped: -5 gives 7, -1 gives
    // 11, then 2; the later G, B and G add nothing.
    EXPECT_EQ(g.getPitchClasses(guitar), (QList<int>{7, 11, 2}));

    const CChord c = parseChordDefinition(u"C 0 x 3 2 0 1 0");
    // The frets x 3 2 0 1 0 sound 0, 4, 7, 12 and 16 on the A, D, G, B and E strings.
    EXPECT_EQ(c.getNotes(guitar, false), (QList<int>{0, 4, 7, 12, 16})) << "the unplayed string is left out";

    const CChord high = parseChordDefinition(u"X 0 15 x x x x x");
    // On the low E string, -8 + 15 = 7.
    EXPECT_EQ(high.getNotes(guitar, false), (QList<int>{7})) << "the 15th fret sounds";

    const CInstrument piano = instrumentNamed(QStringLiteral("Piano"));
    const CChord keys = parseChordDefinition(u"C 0 0 4 7 x x x");
    EXPECT_EQ(keys.getNotes(piano, true), (QList<int>{0, 4, 7})) << "the piano is never reversed";

    const CInstrument dulcimer = instrumentNamed(QStringLiteral("Mountain_Dulcimer"));
    const CChord d = parseChordDefinition(u"D 0 0 2 4 x x x");
    // The dulcimer's strings start at D 2, A 9 and D 14. Its fret 2 lies 4 semitones up and its
    // fret 4 lies 7, so 9 + 4 = 13 and 14 + 7 = 21, giving pitch classes 2, 1 and 9.
    EXPECT_EQ(d.getNotes(dulcimer, false), (QList<int>{2, 13, 21})) << "diatonic frets";
    EXPECT_EQ(d.getPitchClasses(dulcimer), (QList<int>{2, 1, 9}));

    const CInstrument ukulele = instrumentNamed(QStringLiteral("Ukulele_C"));
    EXPECT_EQ(g.getNotes(ukulele, false).size(), 4) << "only the instrument's strings";
}

TEST(InstrumentTest, PalmFingeringsFollowTheTuning)
{
    const CInstrument dropD = guitarTuned("# D A D G B E");
    const CChord e = palmChord({0, 2, 2, 1, 0, 0});
    // Drop D lowers the first string by 2, so its open E needs fret 0 + 2 = 2; the other strings
    // keep their frets.
    EXPECT_EQ(adaptToTuning(e, dropD).frets, (std::array<int, 6>{2, 2, 2, 1, 0, 0}))
        << "the open first string is played at fret 2";

    const CInstrument raised = guitarTuned("# F# A D G B E");
    // Raising the string to F# would need fret -2, so the E moves an octave up to fret 10.
    EXPECT_EQ(adaptToTuning(e, raised).frets, (std::array<int, 6>{x, 2, 2, 1, 0, 0}))
        << "fret 10 lies more than 5 frets above the lowest (1)";

    const CChord high = palmChord({13, 15, 15, 14, 13, 13});
    // In drop D, the first string's fret 13 becomes 15.
    EXPECT_EQ(adaptToTuning(high, dropD).frets, (std::array<int, 6>{CChord::fifteenthFret, x, x, 14, 13, 13}))
        << "15 is stored as the 15th fret";

    CChord defined = e;
    defined.defined = 1;
    EXPECT_EQ(adaptToTuning(defined, dropD).frets, e.frets) << "defined chords are meant for the tuning";
    // A guitar in standard tuning changes nothing.
    EXPECT_EQ(adaptToTuning(e, CInstrument()).frets, e.frets);
}

TEST(InstrumentTest, RevoiceForTuning)
{
    const CChord e = parseChordDefinition(u"E 0 0 2 2 1 0 0");
    // In standard tuning, revoicing keeps the frets and the name and marks the result as defined
    // with 1.
    const std::optional<CChord> standard = revoiceForTuning(e, CInstrument());
    ASSERT_TRUE(standard);
    EXPECT_EQ(standard->frets, e.frets);
    EXPECT_EQ(standard->getName(), "E");
    EXPECT_EQ(standard->defined, 1);

    const CInstrument dropD = guitarTuned("# D A D G B E");
    const std::optional<CChord> dropped = revoiceForTuning(e, dropD);
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->frets, (std::array<int, 6>{2, 2, 2, 1, 0, 0}));
    // On drop D strings D A D G B E, the frets 2 2 2 1 0 0 sound E, B, E, G#, B and E, which are
    // pitch classes 4, 11 and 8.
    EXPECT_EQ(dropped->getPitchClasses(dropD), (QList<int>{4, 11, 8}));

    // On E and A strings, D# lies at fret 11 and 6: not below the 6th fret.
    const CInstrument twoStrings = instrumentNamed(QStringLiteral("Duo"), 2);
    EXPECT_FALSE(revoiceForTuning(parseChordDefinition(u"D# 0 11 x"), twoStrings));
    EXPECT_FALSE(revoiceForTuning(CChord(), CInstrument())) << "nothing to voice";
}
