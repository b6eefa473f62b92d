#include "song/ChordText.h"

#include "chords/ChordNames.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Transposition by two semitones with sharps, as the song does it.
ChordRewrite upTwo()
{
    return {[](QChar c) { return c >= u'A' && c <= u'H'; }, nullptr, [](QStringView name) { return isChordName(name); },
            [](const QString &name) { return transposeChordName(name, 2, u'#', false); }};
}

} // namespace

TEST(ChordTextTest, GridTokensFollowTheBarRules)
{
    const std::pair<const char *, const char *> cases[] = {
        {"{sog}\r\nIntro | G . | C . | D . | x2\r\n{eog}", "{sog}\r\nIntro | A . | D . | E . | x2\r\n{eog}"},
        {"{start_of_grid: Verse}\nA | Em7 % | C:D |\n{end_of_grid}", "{start_of_grid: Verse}\nA | F#m7 % | D:E |\n{end_of_grid}"},
        // A label that looks like a chord stays; so does everything after the last bar.
        {"{sog}\rG | C |  D then C\r{eog}", "{sog}\rG | D |  E then C\r{eog}"},
        // "N.C." is text, and a bracket chord in a grid is converted once, by the bracket pass.
        {"{sog}\n| N.C. | [G] | G |\n{eog}", "{sog}\n| N.C. | [A] | A |\n{eog}"},
        // Two grid sections; nothing outside them is a grid token.
        {"| G |\n{sog}\n| G |\n{eog}\n| G |\n{sog}\n| C |", "| G |\n{sog}\n| A |\n{eog}\n| G |\n{sog}\n| D |"},
        {"{sog}\n| G | C", "{sog}\n| A | D"},
        {"{sog no colon", "{sog no colon"},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(rewriteChords(text, upTwo()), expected) << text;
}

TEST(ChordTextTest, BracketChordsAreConvertedWhereTheyAre)
{
    const std::pair<const char *, const char *> cases[] = {
        {"[G]La [D/F#]la [Em]", "[A]La [E/G#]la [F#m]"},
        {"[N.C.] [x] [1] [G", "[N.C.] [x] [1] [G"},
        {"# [C] in a remark\r\n{comment: [C]}", "# [D] in a remark\r\n{comment: [D]}"},
        {"[C][C#m7b5][]", "[D][D#m7b5][]"},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(rewriteChords(text, upTwo()), expected) << text;
}

// Each distinct name is converted once and remembered for a while: a song
// of more names than are remembered, back and forth, in brackets and grids,
// must still get every one converted as it would be alone.
TEST(ChordTextTest, SongsOfManyDistinctChordsConvertEachAsAlone)
{
    QStringList names;
    for (const char *root : {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"}) {
        for (const char *suffix : {"", "m", "7", "maj7", "x"})
            names << QString::fromLatin1(root) + QString::fromLatin1(suffix);
    }
    names << "N.C." << "" << "x";
    QString text, grid, expected, expectedGrid;
    for (int round = 0; round < 3; ++round) {
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString &name = names[round == 1 ? names.size() - 1 - i : i];
            const QString converted = rewriteChords(u'[' + name + u']', upTwo());
            text += u'[' + name + QStringLiteral("]la ");
            expected += converted + QStringLiteral("la ");
            if (!name.isEmpty()) {
                grid += QStringLiteral(" | ") + name;
                expectedGrid += QStringLiteral(" | ") + rewriteChords("{sog}\n| " + name + " |", upTwo()).sliced(8).chopped(2);
            }
        }
    }
    EXPECT_EQ(rewriteChords(text, upTwo()), expected);
    EXPECT_EQ(rewriteChords("{sog}\n" + grid + " |", upTwo()), "{sog}\n" + expectedGrid + " |");
}

TEST(ChordTextTest, OnlyTheFirst90CharactersOfAHugeChordAreConverted)
{
    // The bass past character 90 is not transposed, and nothing is lost.
    const QString tail = QString(60, u'7') + "/E";
    const QString chord = "C" + QString(89, u'7') + tail;
    EXPECT_EQ(rewriteChords(u'[' + chord + u']', upTwo()), "[D" + QString(89, u'7') + tail + u']');
    const QString shorter = "C" + QString(96, u'7') + "/E";
    EXPECT_EQ(rewriteChords(u'[' + shorter + u']', upTwo()), "[D" + QString(96, u'7') + "/F#]");
}

TEST(ChordTextTest, ABracketClosedOnALaterLineIsText)
{
    EXPECT_EQ(rewriteChords("[G la\r\nla] [C]", upTwo()), "[G la\r\nla] [D]");
}

TEST(ChordTextTest, NotationBlocksHoldNoChords)
{
    const std::pair<const char *, const char *> cases[] = {
        {"{start_of_abc}\r\nK: G\r\n[D3B3] [G,D]|\r\n{end_of_abc}\r\n[G]La", "{start_of_abc}\r\nK: G\r\n[D3B3] [G,D]|\r\n{end_of_abc}\r\n[A]La"},
        {"{start_of_ly}\n[C]\n{end_of_ly}\n{START_OF_SVG: x}\n<[G]>\n{End_Of_Svg}\n[C]",
         "{start_of_ly}\n[C]\n{end_of_ly}\n{START_OF_SVG: x}\n<[G]>\n{End_Of_Svg}\n[D]"},
        {"{start_of_textblock align=right}\n[G]\n{end_of_textblock} [G]", "{start_of_textblock align=right}\n[G]\n{end_of_textblock} [A]"},
        // A grid inside a block is part of it; one after it is a grid.
        {"{start_of_abc}\n{sog}\n| G |\n{end_of_abc}\n{sog}\n| G |\n{eog}", "{start_of_abc}\n{sog}\n| G |\n{end_of_abc}\n{sog}\n| A |\n{eog}"},
        // A block never closed runs to the end; another notation's end closes nothing.
        {"[G]\n{start_of_abc}\n[G]\n{end_of_ly}\n[G]", "[A]\n{start_of_abc}\n[G]\n{end_of_ly}\n[G]"},
        // Only those exact names open a block.
        {"{start_of_abcd}\n[G]\n{start_of_abc-guitar}\n[G]\n{end_of_abc}", "{start_of_abcd}\n[A]\n{start_of_abc-guitar}\n[G]\n{end_of_abc}"},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(rewriteChords(text, upTwo()), expected) << text;

    const QString song = "{start_of_abc}\n[D3B3]\n{sog}\n| A |\n{end_of_abc}\n[G]x [C]";
    EXPECT_EQ(songChordList(song), (QStringList{"G", "C"}));
    EXPECT_TRUE(gridChords(song).isEmpty());
    const QList<ChordWithPosition> chords = chordsWithPositions(song);
    ASSERT_EQ(chords.size(), 2);
    EXPECT_EQ(chords[0].line, 5);
    EXPECT_EQ(chords[1].column, 5);
}

TEST(ChordTextTest, ListsGridChordsAndBracketPositions)
{
    EXPECT_EQ(gridChords("{sog}\nIntro | G . | 4m . | N.C. | x2\n{eog}"), (QStringList{"G", "4m"}));

    const QList<ChordWithPosition> chords = chordsWithPositions("[G]one\r\n[C]two [D]\n\r[Em]\r\r[A");
    ASSERT_EQ(chords.size(), 4);
    const std::tuple<const char *, int, int> expected[] = {{"G", 0, 0}, {"C", 1, 0}, {"D", 1, 7}, {"Em", 2, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(chords[i].name, std::get<0>(expected[i]));
        EXPECT_EQ(chords[i].line, std::get<1>(expected[i]));
        EXPECT_EQ(chords[i].column, std::get<2>(expected[i]));
    }
}
