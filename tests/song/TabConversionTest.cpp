/*
 * Checks the conversion between tab-style sheets, with chord lines above lyrics, and ChordPro,
 * with chords in brackets, in both directions. The recognisers for chord names, chord lines and
 * section labels, and the column merge that tabToChordPro combines, are tested one by one first.
 * Then come the export helpers, which split a bracketed line back into a chord row and a lyrics
 * row. TabImportTest checks that CSong converts only when loading a .tab file or on an explicit
 * convertTabToChordPro. The last tests cover text pasted from elsewhere.
 */
#include "song/TabConversion.h"

#include "settings/Options.h"
#include "song/Song.h"
#include "support/TestHome.h"

// A chord name starts with an upper-case letter from A to H (H7 counts). It may carry a sharp, a
// flat, a degree sign, a slash bass, digits and suffixes such as sus4, "(add9)" and "+". Lower
// case, "I", a trailing "-", a non-ASCII letter, a bar and an empty token do not pass.
TEST(TabConversionTest, TabChordNames)
{
    const struct {
        QString token;
        bool chord;
    } cases[] = {
        {"G", true},       {"Am7", true},  {"F#m", true}, {"C/G", true}, {"Bb", true},
        {"D\u00b0", true}, {"Gsus4(add9)+", true},        {"H7", true},  {"", false},
        {"g", false},      {"I", false},   {"C-", false}, {"C\u00e9", false}, {"|", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isTabChordName(c.token), c.chord) << c.token.toStdString();
}

// A chord line holds at least one chord and otherwise only bars and blanks, tabs included. The
// next line must look like lyrics, with more letters than blanks, so an empty next line fails.
TEST(TabConversionTest, ChordLinesNeedChordsOverSomethingLikeLyrics)
{
    const struct {
        QString line;
        QString next;
        bool chordLine;
    } cases[] = {
        {"G     C   D", "Hello dear world", true},
        {"G | C |", "Hello dear world", true},
        {"\tAm\tF", "words", true},
        {"G C", "", false},
        {"", "Hello", false},
        {"G x", "Hello world", false},
        {"G C", "a    b", false}, // more blanks than letters: not lyrics
        {"   ", "Hello world", false}, // blanks alone would be lost in a merge
        {"| |", "Hello world", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isTabChordLine(c.line, c.next), c.chordLine) << c.line.toStdString() << " / " << c.next.toStdString();
}

// Each chord goes in at the column of its first character. In "  Am7        D", Am7 stands at
// column 2, before the y of "Say", and D at column 13, before "so". Chords past the lyrics' end
// are appended in order.
TEST(TabConversionTest, ChordsAreMergedAtTheirColumns)
{
    const struct {
        QString chords;
        QString lyrics;
        QString merged;
    } cases[] = {
        {"G     C", "Hello World", "[G]Hello [C]World"},
        {"  Am7        D", "Say it isn't so", "Sa[Am7]y it isn't [D]so"},
        {"G C D", "Hi", "[G]Hi[C][D]"},        // past the lyrics: at the end
        {"\tG", "0123456789", "01234567[G]89"}, // a tab is 8 columns
    };
    for (const auto &c : cases)
        EXPECT_EQ(mergeChordLine(c.chords, c.lyrics), c.merged) << c.chords.toStdString();
}

// A label is a trimmed line wrapped in square brackets, returned without them. A bracketed chord
// followed by lyrics, a lone bracket or a closing bracket with no opening one is no label.
TEST(TabConversionTest, SectionLabels)
{
    QString label;
    EXPECT_TRUE(isSectionLabel(QStringLiteral("  [Verse 1] "), &label));
    EXPECT_EQ(label, "Verse 1");
    for (const QString line : {"[G]La", "[", "Chorus]", ""})
        EXPECT_FALSE(isSectionLabel(line, &label)) << line.toStdString();
}

// Labels become "{c:...}" comments, each chord line merges into the lyrics below it, and every
// output line ends with CRLF, the last included, even when the input used LF.
TEST(TabConversionTest, TabTextBecomesChordPro)
{
    const struct {
        QString tab;
        QString chordPro;
    } cases[] = {
        {"[Chorus]\nG     C\nHello World\n\nplain", "{c:Chorus}\r\n[G]Hello [C]World\r\n\r\nplain\r\n"},
        // Two lines that are no chord line over lyrics stay as they are.
        {"G x\r\nHello", "G x\r\nHello\r\n"},
        {"Intro\r\nG C", "Intro\r\nG C\r\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tabToChordPro(c.tab), c.chordPro) << c.tab.toStdString();
}

// Export drops remark lines and end markers and keeps a directive's value with only the first
// blank after the colon removed. A chorus start, short or long, upper case included, reads
// "Chorus", and a comment left unclosed at a line's end is unwrapped.
TEST(TabConversionTest, ExportLines)
{
    const struct {
        QString line;
        QString exported;
    } cases[] = {
        {"# remark [G]", ""},
        {"{title: T}", "T"},
        {"{c:  two blanks}", " two blanks"},
        {"{soc}", "Chorus"},
        {"{START_OF_CHORUS}", "Chorus"},
        {"{eoc}", ""},
        {"{c: Intro} [G]La", "Intro [G]La"},
        {"La {c: open", "La open"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tabExportLine(c.line), c.exported) << c.line.toStdString();
}

// A chord takes its name's width plus a blank in the chord row. When the lyrics before the next
// chord are shorter, they are padded: with hyphens inside a word, so "Hal" grows to "Hal---" and C
// stands at column 6, and with blanks between words. Leading chords pad the lyrics with blanks ("
// La"), and a chord after the lyrics stands at their end, column 5.
TEST(TabConversionTest, ChordsAreSplitOverTheLyrics)
{
    const struct {
        QString line;
        QString chords;
        QString lyrics;
    } cases[] = {
        {"[G]Hello [C]World", "G     C", "Hello World"},
        {"[Gmaj7]Hal[C]lelujah", "Gmaj7 C", "Hal---lelujah"}, // inside a word: hyphens
        {"[Cmaj7]I [G]go", "Cmaj7 G", "I     go"},            // between words: blanks
        {"[G][C]La", "G C", "  La"},
        {"La la[D]", "     D", "La la"},
    };
    for (const auto &c : cases) {
        const ChordsOverLyrics split = splitChordsOverLyrics(c.line);
        EXPECT_TRUE(split.hasChords);
        EXPECT_EQ(split.chords, c.chords) << c.line.toStdString();
        EXPECT_EQ(split.lyrics, c.lyrics) << c.line.toStdString();
    }
    const ChordsOverLyrics plain = splitChordsOverLyrics(QStringLiteral("No chords here"));
    EXPECT_FALSE(plain.hasChords);
    EXPECT_EQ(plain.lyrics, "No chords here");
}

using TabImportTest = HomeTest;

TEST_F(TabImportTest, TabFilesAreConvertedOnImportOnly)
{
    COptions options;
    const QByteArray tab = "Song\nG     C\nHello World\n";
    CSong imported(options);
    // A .TAB extension, in any case, makes loadFromFile convert the text, and the loaded song
    // keeps no path.
    ASSERT_TRUE(imported.loadFromFile(home.writeFile(QStringLiteral("in/song.TAB"), tab)));
    EXPECT_EQ(imported.getText(), "Song\r\n[G]Hello [C]World\r\n");
    EXPECT_TRUE(imported.getPath().isEmpty());

    CSong plain(options);
    // The same text from a .txt file only gets CRLF line ends.
    ASSERT_TRUE(plain.loadFromFile(home.writeFile(QStringLiteral("in/song.txt"), tab)));
    EXPECT_EQ(plain.getText(), "Song\r\nG     C\r\nHello World\r\n");

    // The title came from the first line, which the conversion changes.
    CSong edited(options);
    edited.setText(QStringLiteral("G     C\r\nHello World"));
    EXPECT_EQ(edited.getTitle(), "G     C");
    edited.convertTabToChordPro();
    EXPECT_EQ(edited.getText(), "[G]Hello [C]World\r\n");
    EXPECT_EQ(edited.getTitle(), "[G]Hello [C]World");
}

// Text copied from a song web site is offered for conversion; text that is
// ChordPro already, or prose whose capitalised words look like chord names
// to the tab reader, is not.
TEST(TabConversionTest, ChordsOverLyricsAreRecognisedInPastedText)
{
    // Text is offered only when a chord line stands over lyrics and it holds no bracketed chord
    // and no directive. A chord line without lyrics, capitalised prose and empty text are not
    // offered.
    const struct {
        const char *what;
        QString text;
        bool offered;
    } cases[] = {
        {"chord lines over lyrics", "[Verse 1]\nAm      F\nHello my old friend\nC    G\nhow are you\n", true},
        {"slash and seventh chords", "  G/B  Cmaj7  D7sus4\nwalking down the road\n", true},
        {"bracket chords", "[Am]Hello my [F]friend\nC    G\nhow are you\n", false},
        {"a directive", "{title: Hello}\nAm      F\nHello my old friend\n", false},
        {"capitalised prose", "Because He\nGave everything away\n", false},
        {"chord line without lyrics", "Am F C G\n\n", false},
        {"lyrics only", "Hello my old friend\nhow are you\n", false},
        {"empty", "", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(looksLikeChordsOverLyrics(c.text), c.offered) << c.what;
}

// A pasted sheet's title line of capitalised words is no chord line, though
// the tab reader would take "Amazing" for a chord.
TEST(TabConversionTest, PastedSheetsMergeOnlySpelledChordLines)
{
    // G at column 0 and G7 at column 9 merge into "Amazing grace" as "[G]Amazing g[G7]race", and
    // the label becomes a comment directive as it does in tabToChordPro.
    const QString sheet = "Amazing Grace\nJohn Newton\n[Verse 1]\nG        G7\nAmazing grace\n";
    EXPECT_EQ(chordSheetToChordPro(sheet),
              "Amazing Grace\r\nJohn Newton\r\n{c:Verse 1}\r\n[G]Amazing g[G7]race\r\n");
}
