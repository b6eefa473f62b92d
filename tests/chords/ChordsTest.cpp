/*
 * Tests CChords, the chord list of one instrument, built from a Palm database in the chord folder
 * merged with a user chord file named after the instrument in the song folder. The fixture points
 * both folders into the test home. writeGuitarDatabase writes a small database, and loadGuitar
 * loads the instrument list before handing its current instrument to the chord list. The tests
 * cover sort order, lookups by normalized name, edits and favourites, saving and its failures,
 * instrument names that hold a path, tuning taken from the chord file or the song, and a short
 * header record. RecordingUserPrompt keeps the texts and icons of any messages so they can be
 * checked.
 */
#include "chords/Chords.h"

#include "chords/ChordDefinition.h"
#include "chords/Instruments.h"
#include "formats/PalmFixture.h"
#include "platform/UserPrompt.h"
#include "settings/Options.h"
#include "support/FileSizeLimit.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>

namespace {

constexpr int x = CChord::notPlayed;

class ChordsTest : public HomeTest
{
protected:
    ChordsTest()
    {
        options.sourcedir = home.filePath(QStringLiteral("Songs"));
        options.chorddir = home.filePath(QStringLiteral("Chords"));
        QDir().mkpath(options.sourcedir);
    }

    // A guitar database with a header record and a few chords.
    void writeGuitarDatabase(const QByteArray &instrument = "Guitar")
    {
        // The header comes first. Two Am fingerings test favourite order and findNext, C#7 tests
        // lookup by Db7, and Xyz has no known root. The instrument argument lets a test put any
        // name into the header.
        PalmFixture fixture;
        fixture.name = "GuitarChords";
        fixture.records = {
            PalmFixture::chordHeader(instrument, 6),
            PalmFixture::chord("Am", {5, 7, 7, 5, 5, 5}),
            PalmFixture::chord("Xyz", {0, 0, 0, 0, 0, 0}),
            PalmFixture::chord("Am", {x, 0, 2, 2, 1, 0}),
            PalmFixture::chord("C#7", {x, 4, 3, 4, 2, x}),
            PalmFixture::chord("C", {x, 3, 2, 0, 1, 0}),
        };
        home.writeFile("Chords/guitar.pdb", fixture.bytes());
    }

    void loadGuitar()
    {
        // chords.load takes the instrument the list has just made current, so the instrument list
        // is loaded first.
        instruments.load(QString());
        chords.load(instruments.getCurrent());
    }

    // Each entry is written back in chord-file form, so sort order, favourite marks and frets can
    // be compared as plain strings.
    QStringList listed() const
    {
        QStringList lines;
        for (int i = 0; i < chords.count(); ++i)
            lines << writeChordDefinition(chords.at(i));
        return lines;
    }

    QString chordFile(const QString &name = QStringLiteral("Guitar")) const
    {
        return options.sourcedir + u'/' + name + QStringLiteral(".chords.txt");
    }

    COptions options;
    CInstruments instruments{options};
    CChords chords{options, instruments};
    RecordingUserPrompt prompt;
};

} // namespace

TEST_F(ChordsTest, LoadsPalmChordsAndTheChordFileSorted)
{
    writeGuitarDatabase();
    // The file starts with a "#" tuning line, uses CRLF, and ends with a blank line that adds no
    // chord.
    home.writeFile("Songs/Guitar.chords.txt", "# E A D G B E\r\nAm 0 x 0 2 2 1 0 *\r\nG 0 3 2 0 0 0 3\r\n\r\n");
    loadGuitar();

    EXPECT_EQ(chords.name(), "Guitar");
    EXPECT_EQ(chords.stringCount(), 6);
    EXPECT_EQ(chords.path(), home.filePath("Chords/guitar.pdb"));
    // Entries sort by root index (C 0, C# 1, G 7, A 9), then a favourite before other fingerings
    // of the same name, and a root with no note index goes last.
    EXPECT_EQ(listed(), QStringList({
                            "C 0 x 3 2 0 1 0",
                            "C#7 0 x 4 3 4 2 x",
                            "G 0 3 2 0 0 0 3",
                            "Am 0 x 0 2 2 1 0 *", // replaces the Palm fingering, favourites first
                            "Am 0 5 7 7 5 5 5",
                            "Xyz 0 0 0 0 0 0 0", // unknown roots last
                        }));
    // Index 2 is G, read from the chord file, and index 4 is the Am from the Palm database.
    EXPECT_EQ(chords.at(2).defined, 1);
    EXPECT_EQ(chords.at(4).defined, 0);
}

TEST_F(ChordsTest, LookupsUseNormalisedNamesAndKeepTheAskedName)
{
    writeGuitarDatabase();
    loadGuitar();

    // The lookup matches the normalized name C#7 but returns the name as asked; listIndex is the
    // entry's place in the sorted list.
    const std::optional<CChord> db7 = chords.findFirst("Db7");
    ASSERT_TRUE(db7);
    EXPECT_EQ(db7->getName(), "Db7");
    EXPECT_EQ(db7->frets, (std::array<int, 6>{x, 4, 3, 4, 2, x}));
    EXPECT_EQ(db7->listIndex, 1);
    EXPECT_FALSE(chords.findNext("Db7"));

    // Parentheses are dropped for the lookup and kept in the returned name. findNext goes on from
    // the last match in list order, so the favourite comes first, then the Palm shape, then
    // nothing.
    const std::optional<CChord> am = chords.findFirst("(Am)");
    ASSERT_TRUE(am);
    EXPECT_EQ(am->getName(), "(Am)");
    EXPECT_EQ(am->frets[1], 0);
    const std::optional<CChord> am2 = chords.findNext("(Am)");
    ASSERT_TRUE(am2);
    EXPECT_EQ(am2->frets[0], 5);
    EXPECT_FALSE(chords.findNext("(Am)"));
    // A name the list lacks gets fingerings worked out from its notes, outside the list.
    const std::optional<CChord> bm = chords.findFirst("Bm");
    ASSERT_TRUE(bm);
    EXPECT_TRUE(bm->computed);
    EXPECT_EQ(bm->listIndex, CChord::noListIndex);

    // The root iteration yields each distinct root once in list order, shows an unknown root as
    // "?", and ends with an empty string.
    QStringList roots;
    for (QString root = chords.firstRootName(); !root.isEmpty(); root = chords.nextRootName())
        roots << root;
    EXPECT_EQ(roots, QStringList({"C", "C#", "A", "?"}));

    // A lookup by root returns one fingering for each chord name, so the second Am is skipped.
    const std::optional<CChord> byRoot = chords.findFirstByRoot("A");
    ASSERT_TRUE(byRoot);
    EXPECT_EQ(byRoot->getName(), "Am");
    EXPECT_FALSE(chords.findNextByRoot("A")) << "one fingering per chord name";
    const std::optional<CChord> c = chords.findFirstByRoot("C");
    ASSERT_TRUE(c);
    EXPECT_FALSE(chords.findNextByRoot("C")) << "C# chords are not C chords";
}

TEST_F(ChordsTest, EditsKeepTheListSortedAndOneFavouritePerName)
{
    writeGuitarDatabase();
    loadGuitar();

    // The second Am is the Palm shape. Marking it leaves one favourite for the name, so the other
    // Am loses its mark and the new favourite sorts first.
    std::optional<CChord> high = chords.findFirst("Am");
    high = chords.findNext("Am");
    ASSERT_TRUE(high);
    chords.toggleFavourite(*high);
    EXPECT_EQ(listed()[2], "Am 0 5 7 7 5 5 5 *") << "the new favourite sorts first";
    EXPECT_EQ(listed()[3], "Am 0 x 0 2 2 1 0");

    // findFirst now gives the high favourite shape. Toggling it clears its mark, so no Am is a
    // favourite and the open shape sorts first again.
    chords.toggleFavourite(*chords.findFirst("Am"));
    EXPECT_EQ(listed()[2], "Am 0 x 0 2 2 1 0");
    EXPECT_EQ(listed()[3], "Am 0 5 7 7 5 5 5");

    // An edited copy replaces the entry it came from, and a new name is placed by its root, B (11)
    // after A. G is absent because this test has no chord file.
    CChord edited = *chords.findFirst("C");
    edited.frets = {8, 10, 10, 9, 8, 8};
    edited.defined = 1;
    chords.addOrReplace(edited);
    CChord added = parseChordDefinition(u"B 0 x 2 4 4 4 2");
    chords.addOrReplace(added);
    EXPECT_EQ(listed(), QStringList({"C 0 8 10 10 9 8 8", "C#7 0 x 4 3 4 2 x", "Am 0 x 0 2 2 1 0", "Am 0 5 7 7 5 5 5",
                                     "B 0 x 2 4 4 4 2", "Xyz 0 0 0 0 0 0 0"}));

    // Out-of-range indexes, 99 and -1, are ignored, so only the Xyz entry at 5 goes.
    chords.removeAt(5);
    chords.removeAt(99);
    chords.removeAt(-1);
    EXPECT_EQ(chords.count(), 5);

    // findIdentical lists the other names that have the same frets; "Cmaj" is a different name
    // from C and is listed.
    EXPECT_EQ(chords.findIdentical(parseChordDefinition(u"Cmaj 0 8 10 10 9 8 8")), QStringList({"C"}));
    EXPECT_EQ(chords.findIdentical(parseChordDefinition(u"c 0 8 10 10 9 8 8")), QStringList())
        << "names differing only in case are the same chord";
}

TEST_F(ChordsTest, SaveWritesTuningAndOwnChordsOnly)
{
    writeGuitarDatabase();
    loadGuitar();
    chords.toggleFavourite(*chords.findFirst("C"));
    chords.addOrReplace(parseChordDefinition(u"G 0 3 2 0 0 0 15"));
    ASSERT_TRUE(chords.save());
    // Only the entries the user set are written, the favourite Palm C and the added G, after the
    // tuning line, with the 15th fret written as 15. A successful save shows no message.
    EXPECT_EQ(readAll(chordFile()), "# E A D G B E\r\nC 0 x 3 2 0 1 0 *\r\nG 0 3 2 0 0 0 15\r\n");
    EXPECT_TRUE(prompt.texts.isEmpty());

    // reset builds the list again from the chord file alone, which brings back the 15th fret as
    // stored.
    chords.reset("Guitar", 6);
    EXPECT_EQ(listed(), QStringList({"C 0 x 3 2 0 1 0 *", "G 0 3 2 0 0 0 15"})) << "the 15th fret came back";
    EXPECT_EQ(chords.at(1).frets[5], CChord::fifteenthFret);

    // clear empties the list and its path but keeps the instrument name.
    chords.clear();
    EXPECT_EQ(chords.count(), 0);
    EXPECT_EQ(chords.name(), "Guitar");
    EXPECT_EQ(chords.path(), "");
}

TEST_F(ChordsTest, FailedSaveKeepsTheOldFileAndTellsTheUser)
{
    const QByteArray old = "# E A D G B E\r\nG 0 3 2 0 0 0 3\r\n";
    home.writeFile("Songs/Guitar.chords.txt", old);
    chords.reset("Guitar", 6);
    for (int i = 0; i < 200; ++i)
        chords.addOrReplace(parseChordDefinition(u"A 0 x 0 2 2 2 0"));
    {
        // The save runs under a 100-byte write limit and must fail. The old file keeps its
        // contents, and one error message names the file and adds a reason after the newline.
        FileSizeLimit limit(100);
        EXPECT_FALSE(chords.save());
    }
    EXPECT_EQ(readAll(chordFile()), old);
    ASSERT_EQ(prompt.texts.size(), 1);
    EXPECT_TRUE(prompt.texts[0].startsWith("Can't write file " + chordFile() + ".\n")) << prompt.texts[0].toStdString();
    EXPECT_GT(prompt.texts[0].size(), ("Can't write file " + chordFile() + ".\n").size()) << "with the reason";
    EXPECT_EQ(prompt.icons[0], UserPrompt::Icon::Error);

    // A missing song folder also fails the save, with a second message.
    options.sourcedir = home.filePath("Missing");
    EXPECT_FALSE(chords.save());
    EXPECT_EQ(prompt.texts.size(), 2);
}

// An instrument name from a database header becomes a file name in the song
// folder: it must never lead out of it.
TEST_F(ChordsTest, InstrumentNameCannotLeaveTheSongFolder)
{
    // The file sits one level above Songs, where the header name "../escape" would lead.
    home.writeFile("escape.chords.txt", "# D A D G B E\r\nQ 0 1 1 1 1 1 1\r\n");
    writeGuitarDatabase("../escape");
    loadGuitar();
    // The name is kept as read, but no chord comes from the file outside the song folder.
    EXPECT_EQ(chords.name(), "../escape");
    EXPECT_FALSE(chords.findFirst("Q")) << "nothing read from outside";

    chords.addOrReplace(parseChordDefinition(u"G 0 3 2 0 0 0 3"));
    // Saving fails with one message, leaves the outside file unchanged, and creates no file in the
    // song folder.
    EXPECT_FALSE(chords.save());
    EXPECT_EQ(readAll(home.filePath("escape.chords.txt")), "# D A D G B E\r\nQ 0 1 1 1 1 1 1\r\n");
    EXPECT_EQ(prompt.texts.size(), 1);
    EXPECT_EQ(QDir(options.sourcedir).entryList(QDir::Files), QStringList());
}

TEST_F(ChordsTest, ChordFileTuningUnlessTheSongSetsOne)
{
    writeGuitarDatabase();
    home.writeFile("Songs/Guitar.chords.txt", "# D A D G B E\r\nD 0 0 0 0 2 3 2\r\n");
    loadGuitar();
    // The chord file's tuning D A D G B E is applied to the instrument when the list loads: the
    // first string is -10 instead of the -8 of standard E.
    EXPECT_EQ(instruments.find("Guitar")->getStringNote(0), -10) << "the first string sounds D";

    // The song's tuning is marked with songTuning 1, the instrument name matches regardless of
    // case, and the song's tuning survives a reset of the chord list.
    CInstrument current = applySongInstrument(instruments, chords, "guitar", "E A D G B E");
    EXPECT_EQ(current.songTuning, 1);
    EXPECT_EQ(current.getStringNote(0), -8);
    chords.reset("Guitar", 6);
    EXPECT_EQ(instruments.find("Guitar")->getStringNote(0), -8) << "the song's tuning wins over the chord file";

    // An empty song tuning goes back to the chord file's tuning. An empty instrument name clears
    // the song instrument, and the current instrument again has the file's tuning.
    current = applySongInstrument(instruments, chords, "Guitar", "");
    EXPECT_EQ(current.songTuning, 0);
    EXPECT_EQ(current.getTuningText(false), "D A D G B E") << "back to the chord file's tuning";
    EXPECT_EQ(instruments.find("Guitar")->getTuningText(false), "D A D G B E");

    applySongInstrument(instruments, chords, "Guitar", "C G D G B D");
    current = applySongInstrument(instruments, chords, "", "");
    EXPECT_EQ(instruments.songInstrument(), "");
    EXPECT_EQ(current.getTuningText(false), "D A D G B E");
}

// The chord list reads the header record as the instrument list does: a short
// header is not taken for a chord, and a three-string count holds.
TEST_F(ChordsTest, ShortHeaderRecordOfAThreeStringInstrument)
{
    PalmFixture fixture;
    PalmFixture::Record header = PalmFixture::chordHeader("Dulcimer3", 3);
    // Cut to 26 bytes, the header is still read as a header, so its three strings hold and only
    // the D record becomes a chord.
    header.data.truncate(26);
    fixture.records = {header, PalmFixture::chord("D", {0, 2, 4, x, x, x})};
    home.writeFile("Chords/dulcimer.pdb", fixture.bytes());
    loadGuitar();
    EXPECT_EQ(chords.name(), "Dulcimer3");
    EXPECT_EQ(chords.stringCount(), 3);
    EXPECT_EQ(listed(), QStringList({"D 0 0 2 4 x x x"}));
}
