#include "chords/ChordDefinition.h"

#include <gtest/gtest.h>

namespace {

constexpr int x = CChord::notPlayed;
constexpr int fret15 = CChord::fifteenthFret;

using Frets = std::array<int, 6>;

} // namespace

TEST(ChordDefinitionTest, ReadsNameFretsAndFavourite)
{
    const struct {
        const char *line;
        const char *name;
        Frets frets;
        int favourite;
    } cases[] = {
        {"C 0 x 3 2 0 1 0", "C", {x, 3, 2, 0, 1, 0}, 0},
        {"C 3 x 1 3 3 3 1", "C", {x, 4, 6, 6, 6, 4}, 0}, // the base fret is added
        {"D 1 x x 0 2 3 2", "D", {x, x, 0, 2, 3, 2}, 0}, // base 1 adds nothing
        {"G 0 3 2 0 0 0 3", "G", {3, 2, 0, 0, 0, 3}, 0},
        {": G 0 3 2 0 0 0 3", "G", {3, 2, 0, 0, 0, 3}, 0}, // from "{define: G ...}"
        {":G 0 3 2 0 0 0 3}", "G", {3, 2, 0, 0, 0, 3}, 0},
        {"\tG\t0 3 2 0 0 0 3", "G", {3, 2, 0, 0, 0, 3}, 0},
        {"Am 0 x 0 2 2 1 0 *", "Am", {x, 0, 2, 2, 1, 0}, 1},
        {"E7 0 0 2 0 1 0 0*", "E7", {0, 2, 0, 1, 0, 0}, 1},
        {"A 0 X 0 2 2 2 0", "A", {x, 0, 2, 2, 2, 0}, 0},
        {"B 0 x,2,4,4,4,2", "B", {x, 2, 4, 4, 4, 2}, 0}, // any other character separates
        {"Z 0 12 0 0 0 0 0", "Z", {12, 0, 0, 0, 0, 0}, 0},
        {"Z 0 123 0 0 0 0", "Z", {12, 3, 0, 0, 0, 0}, 0}, // two digits at most
        {"Z 0x0x0x", "Z", {x, 0, x, 0, x, x}, 0}, // the first digit is the base
        {"Z 0 1 2}3 4", "Z", {1, 2, x, x, x, x}, 0}, // "}" ends the list
        {"Z 0 1 2", "Z", {1, 2, x, x, x, x}, 0},
        {"Z 0 1 2 3 4 5 6 7 8", "Z", {1, 2, 3, 4, 5, 6}, 0},
        {"F#m7/C# 2 0 0 0 0 0 0", "F#m7/C#", {2, 2, 2, 2, 2, 2}, 0},
        {"Em", "Em", {x, x, x, x, x, x}, 0},
        {"Em no frets", "Em", {x, x, x, x, x, x}, 0},
        {"", "", {x, x, x, x, x, x}, 0},
    };
    for (const auto &c : cases) {
        const CChord chord = parseChordDefinition(QString::fromUtf8(c.line));
        EXPECT_EQ(chord.getName(), c.name) << c.line;
        EXPECT_EQ(chord.frets, c.frets) << c.line;
        EXPECT_EQ(chord.favourite, c.favourite) << c.line;
        EXPECT_EQ(chord.defined, 1) << c.line;
    }
}

// The forms songs write in their define and chord directives, as the layout
// passes them on (the text after "{define" or "{chord", without the "}").
TEST(ChordDefinitionTest, ReadsTheKeywordFormOfSongs)
{
    const struct {
        const char *line;
        const char *name;
        Frets frets;
    } cases[] = {
        {" G: base-fret 1 frets 3 2 0 0 0 3", "G", {3, 2, 0, 0, 0, 3}}, // the colon after the name
        {": G base-fret 1 frets 3 2 0 0 0 3", "G", {3, 2, 0, 0, 0, 3}},
        {" : G 0 3 2 0 0 0 3", "G", {3, 2, 0, 0, 0, 3}},
        {" F#: base-fret 1 frets 2 4 4 3 2 2 ", "F#", {2, 4, 4, 3, 2, 2}},
        {": G frets 3 2 0 0 0 3", "G", {3, 2, 0, 0, 0, 3}}, // no base fret: the first fret is no base
        {": G\tbase-fret\t1\tfrets\t3 2 0 0 0 3", "G", {3, 2, 0, 0, 0, 3}},
        {": D7 base-fret 1 frets N N 0 2 1 2 fingers x x x 2 1 3", "D7", {x, x, 0, 2, 1, 2}},
        {" D base-fret 0 frets - - 0 2 3 2", "D", {x, x, 0, 2, 3, 2}},
        {": D7 base-fret 1 frets X x 0 2 1 2   ", "D7", {x, x, 0, 2, 1, 2}},
        {": A frets -1 0 2 2 2 0", "A", {x, 0, 2, 2, 2, 0}},
        // The frets count from the base fret: 1 is the base fret itself.
        {" F#m base-fret 2 frets 1 3 3 1 1 1", "F#m", {2, 4, 4, 2, 2, 2}},
        {": E5 base-fret 7 frets 0 1 3 3 x x fingers - 1 2 3 - -", "E5", {0, 7, 9, 9, x, x}},
        {": A base-fret 11 frets 5 7 7 6 5 5", "A", {fret15, 17, 17, 16, fret15, fret15}},
        // Four strings; the fingers are no frets.
        {": Am frets 2 0 0 0 fingers 2 0 0 0", "Am", {2, 0, 0, 0, x, x}},
        {": Gm7b5 frets 0111 fingers 0211", "Gm7b5", {0, 1, 1, 1, x, x}}, // one digit a string
        {": G/B copy G frets x 2 0 0 0 3 display G/B", "G/B", {x, 2, 0, 0, 0, 3}},
        {": G base-fret", "G", {x, x, x, x, x, x}},
        // Keyword forms without frets: no fingering, not one made of other numbers.
        {": A7 copy A7 fingers 0 0 2 0 4 0 ", "A7", {x, x, x, x, x, x}},
        {": D  keys 0 4 7", "D", {x, x, x, x, x, x}},
        {": C#m7 4 4 4 4 fingers 1 1 1 1", "C#m7", {x, x, x, x, x, x}},
        {":", "", {x, x, x, x, x, x}},
    };
    for (const auto &c : cases) {
        const CChord chord = parseChordDefinition(QString::fromUtf8(c.line));
        EXPECT_EQ(chord.getName(), c.name) << c.line;
        EXPECT_EQ(chord.frets, c.frets) << c.line;
        EXPECT_EQ(chord.defined, 1) << c.line;
    }
}

TEST(ChordDefinitionTest, WritesAbsoluteFretsWithBaseZero)
{
    EXPECT_EQ(writeChordDefinition(parseChordDefinition(u"C 3 x 1 3 3 3 1")), "C 0 x 4 6 6 6 4");
    EXPECT_EQ(writeChordDefinition(parseChordDefinition(u"Am 0 x 0 2 2 1 0 *")), "Am 0 x 0 2 2 1 0 *");
    EXPECT_EQ(writeChordDefinition(CChord()), " 0 x x x x x x");
}

// The 15th fret (stored 239) must survive a chord file: "x" is the only
// "not played", a number field of 15 is the 15th fret.
TEST(ChordDefinitionTest, FifteenthFretRoundTrips)
{
    CChord chord;
    chord.setName(QStringLiteral("G"));
    chord.frets = {fret15, 14, 12, 12, 12, fret15};
    chord.defined = 1;
    const QString line = writeChordDefinition(chord);
    EXPECT_EQ(line, "G 0 15 14 12 12 12 15");
    EXPECT_EQ(parseChordDefinition(line).frets, chord.frets);

    // Older files wrote the stored value; base fret 5 plus 10 is fret 15 too.
    EXPECT_EQ(parseChordDefinition(u"G 0 239 14 12 12 12 239").frets, chord.frets);
    EXPECT_EQ(parseChordDefinition(u"G 5 10 9 7 7 7 10").frets, chord.frets);
    EXPECT_EQ(parseChordDefinition(u"G 0 2390 1").frets, (Frets{23, 90, 1, x, x, x})) << "only 239 alone";
}

TEST(ChordDefinitionTest, FretsTooWideForTheFormAreNotWrittenAsNumbers)
{
    CChord chord;
    chord.setName(QStringLiteral("Q"));
    chord.frets = {254, 0, 100, 99, x, 1};
    EXPECT_EQ(writeChordDefinition(chord), "Q 0 x 0 x 99 x 1") << "three digits would shift the fields after them";
}
