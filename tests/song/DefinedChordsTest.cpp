/*
 * Checks how the chord fingerings of define directives are found in song text and written back.
 * songChordDefinitions collects the definitions that apply to one instrument, and findDefinedChord
 * returns the first whose name matches. withChordDefinition rewrites the text so that a saved
 * chord leaves a single define for its name, at the end. The cases fix the lookup order, the case
 * handling of names and instruments, and which lines count as directives.
 */
#include "chords/ChordDefinition.h"
#include "settings/Options.h"
#include "song/DefinedChords.h"
#include "song/Song.h"

#include <gtest/gtest.h>

TEST(DefinedChords, TheFirstDefinitionForThisInstrumentWins)
{
    // The expected base fret of each lookup shows which line answered it. The G defined by the
    // {defines:} line never wins, while the indented upper-case DEFINE with base-fret 5 does. The
    // define after the lyrics does not start its line.
    const QString text = QStringLiteral("{title: Tune}\r\n"
                                        "{define-ukulele: G 0 0 2 3 2}\r\n"
                                        "{defines: G 0 1 1 1 1 1 1}\r\n"
                                        " \t{DEFINE G: base-fret 5 frets 1 3 3 2 1 1}\r\n"
                                        "{define-guitar: G 0 3 2 0 0 0 3}\r\n"
                                        "{define-GUITAR: Am 0 x 0 2 2 1 0}\r\n"
                                        "[G]Hi {define: D 0 x x 0 2 3 2}\r\n");
    const struct {
        const char *instrument;
        const char *name;
        int baseFret; // 0: not found
    } cases[] = {
        {"guitar", "G", 5},  // the plain define comes first
        {"guitar", "g", 5},  // names compare without regard to case
        {"guitar", "Am", 1}, // the instrument's own, whatever its case
        {"ukulele", "Am", 0},
        {"guitar", "D", 0},  // only a line that starts with the brace
        {"", "Am", 0},
    };
    // The definitions are collected again for each case's instrument. So the empty instrument
    // never sees Am, which only define-GUITAR gives.
    for (const auto &c : cases) {
        CChord chord;
        const bool found = findDefinedChord(songChordDefinitions(text, c.instrument), c.name, &chord);
        EXPECT_EQ(found ? chord.getBaseFret() : 0, c.baseFret) << c.instrument << " " << c.name;
        if (found) {
            EXPECT_TRUE(chord.defined);
        }
    }

    COptions options;
    CSong song(options);
    song.setText(text);
    CChord chord;
    // The overload taking a CSong and an instrument keeps the same order. The ukulele's own G is
    // the first line, so its base fret 0 is reported as 1.
    ASSERT_TRUE(findDefinedChord(song, QStringLiteral("ukulele"), QStringLiteral("G"), &chord));
    EXPECT_EQ(chord.getBaseFret(), 1) << "the ukulele's own G comes before the plain one";
}

TEST(DefinedChordsTest, DefiningAChordInTheSongTwiceLeavesOneDefinitionAtTheEnd)
{
    CChord chord;
    chord.name = QStringLiteral("G");
    chord.frets = {3, 2, 0, 0, 0, 3};
    const QString text = QStringLiteral("{title: Song}\r\n{define: g base-fret 1 frets 3 2 0 0 3 3}\r\n"
                                        "{define-guitar: G 0 3 x 0 0 0 3}\r\n{define: Am 0 x 0 2 2 1 0}\r\n"
                                        "[G]Words\r\n");
    const QString once = withChordDefinition(text, chord);
    const QString twice = withChordDefinition(once, chord);
    // Applying the same chord again changes nothing, so the result holds exactly one G definition.
    EXPECT_EQ(twice, once);
    // Both G lines, the lower-case g and the define-guitar G, go with their line ends, and Am
    // stays. The new "{define G 0 3 2 0 0 0 3}" follows an added "\r\n". It has no colon, its base
    // fret is written as 0 because none was set, and its frets are 3 2 0 0 0 3.
    EXPECT_EQ(once, QStringLiteral("{title: Song}\r\n{define: Am 0 x 0 2 2 1 0}\r\n[G]Words\r\n\r\n"
                                   "{define G 0 3 2 0 0 0 3}"));
    // The capitalised "Guitar" still sees the plain defines. Two remain, Am and the new G, with G
    // last.
    const std::vector<CChord> defined = songChordDefinitions(twice, QStringLiteral("Guitar"));
    ASSERT_EQ(defined.size(), 2u);
    EXPECT_EQ(defined.back().name, QStringLiteral("G"));
    EXPECT_EQ(defined.back().frets, chord.frets);
}

// A define directive of the name written in another case or indented stayed
// in the song, and being read first it hid the fingering the chord editor
// had just saved.
TEST(DefinedChords, TheSavedFingeringReplacesIndentedAndCapitalisedDefinitions)
{
    const CChord chord = parseChordDefinition(u"G 0 3 2 0 0 0 3");
    // Each of these forms, if left in the text, would be read before the appended definition and
    // hide it. So each must be removed.
    for (const char *old : {"{Define: G 0 3 x 0 0 0 3}", "  {define G 0 3 x 0 0 0 3}", "\t{DEFINE-guitar: G 0 3 x 0 0 0 3}"}) {
        const QString text = QString::fromLatin1(old) + QStringLiteral("\r\n[G]Words");
        CChord found;
        ASSERT_TRUE(findDefinedChord(songChordDefinitions(withChordDefinition(text, chord), QStringLiteral("Guitar")),
                                     QStringLiteral("G"), &found))
            << old;
        EXPECT_EQ(found.frets, chord.frets) << old;
    }
}
