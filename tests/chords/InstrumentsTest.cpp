/*
 * Checks how CInstruments builds its list from chord databases and song-folder chord files, and
 * how it picks the current instrument. Each test writes files into the fixture's home and then
 * calls load with the program folder. The expected lists show the chord folder read first, then
 * the program folder, then the song folder. A name already listed is not added again, whatever its
 * case. Instruments are walked with first and next and looked up with find.
 */
#include "chords/Instruments.h"

#include "formats/PalmFixture.h"
#include "settings/Options.h"
#include "support/TestHome.h"

namespace {

class InstrumentsTest : public HomeTest
{
protected:
    InstrumentsTest()
    {
        options.sourcedir = home.filePath(QStringLiteral("Songs"));
        options.chorddir = home.filePath(QStringLiteral("Chords"));
    }

    QString programFolder() const { return home.filePath(QStringLiteral("Program")); }

    // Builds the bytes of a Palm database with the given name and records.
    static QByteArray database(const QByteArray &name, const QList<PalmFixture::Record> &records)
    {
        PalmFixture fixture;
        fixture.name = name;
        fixture.records = records;
        return fixture.bytes();
    }

    // A chord database whose first record is the instrument header with its string count, followed
    // by one C chord.
    static QByteArray withHeader(const QByteArray &instrument, quint16 stringCount)
    {
        return database("Chords", {PalmFixture::chordHeader(instrument, stringCount), PalmFixture::chord("C", {x, 3, 2, 0, 1, 0})});
    }

    // Lists each instrument as name:stringCount, in list order, for the tests to compare.
    QStringList names()
    {
        QStringList list;
        for (std::optional<CInstrument> i = instruments.first(); i; i = instruments.next())
            list << QStringLiteral("%1:%2").arg(i->name).arg(i->stringCount);
        return list;
    }

    static constexpr int x = 15;
    COptions options;
    CInstruments instruments{options};
};

} // namespace

TEST_F(InstrumentsTest, LoadsChordFolderThenProgramFolderThenSongFolder)
{
    home.writeFile("Chords/a-guitar.pdb", withHeader("Guitar", 6));
    home.writeFile("Chords/b-broken.pdb", "not a database");
    home.writeFile("Chords/c-lute.pdb", withHeader("Lute", 9));       // out of range: 6
    home.writeFile("Chords/d-dulcimer.pdb", withHeader("Dulcimer3", 3));
    home.writeFile("Chords/e-uke.pdb", database("Ukulele_C", {PalmFixture::chord("C", {0, 0, 0, 3})}));
    home.writeFile("Chords/notes.txt", "ignored");
    home.writeFile("Program/a-guitar.pdb", withHeader("GUITAR", 6)); // known already
    home.writeFile("Program/b-banjo.pdb", database("Banjo", {}));
    home.writeFile("Program/c-mandolin.pdb", withHeader("Mandolin", 4));
    home.writeFile("Songs/Guitar.chords.txt", "# D A D G B E\r\n");
    home.writeFile("Songs/Mandolin.chords.txt", "");
    home.writeFile("Songs/My Harp.chords.txt", "");

    instruments.load(programFolder());
    // The broken database and the text file add nothing, and Lute's 9 strings fall back to 6. The
    // headerless ukulele still lists with 4 strings. GUITAR and the song folder's Guitar and
    // Mandolin repeat names already listed, while My Harp is new.
    EXPECT_EQ(names(), QStringList({"Guitar:6", "Lute:6", "Dulcimer3:3", "Ukulele_C:4", "Banjo:5", "Mandolin:4",
                                    "My Harp:4"}));
    // find ignores case, and the first file found for a name is the one kept.
    EXPECT_EQ(instruments.find("guitar")->path, home.filePath("Chords/a-guitar.pdb"));
    EXPECT_EQ(instruments.find("Mandolin")->path, home.filePath("Program/c-mandolin.pdb"));
    EXPECT_EQ(instruments.find("My Harp")->path, home.filePath("Songs/My Harp.chords.txt"));
    EXPECT_EQ(instruments.find("Ukulele_C")->getTuningText(false), "G C E A") << "the tuning follows the name";
    EXPECT_EQ(instruments.find("Guitar")->getTuningText(false), "E A D G B E") << "loading reads no chord file";

    instruments.load(programFolder());
    EXPECT_EQ(instruments.count(), 7) << "loading again starts afresh";
}

TEST_F(InstrumentsTest, CurrentInstrumentFallsBack)
{
    EXPECT_EQ(instruments.getCurrent().name, "Guitar") << "an empty list still gives a guitar";

    home.writeFile("Chords/a.pdb", withHeader("Guitar", 6));
    home.writeFile("Chords/b.pdb", withHeader("Mandolin", 4));
    home.writeFile("Chords/c.pdb", withHeader("Banjo", 5));
    instruments.load(programFolder());

    // The setting is matched to Mandolin regardless of case.
    options.instrument = "mandolin";
    EXPECT_EQ(instruments.getCurrent().name, "Mandolin");
    // A song's own instrument takes precedence over the setting while it names a listed
    // instrument.
    instruments.setSongInstrument("BANJO");
    EXPECT_EQ(instruments.getCurrent().name, "Banjo");
    instruments.setSongInstrument("Harp");
    EXPECT_EQ(instruments.getCurrent().name, "Mandolin") << "an unknown song instrument falls back to the setting";
    instruments.resetSongInstrument();
    EXPECT_EQ(instruments.songInstrument(), "");

    options.instrument = "Harp";
    // An unknown setting falls back to Guitar.
    EXPECT_EQ(instruments.getCurrent().name, "Guitar");
    EXPECT_EQ(options.instrument, "") << "the unknown setting is cleared";
}

TEST_F(InstrumentsTest, UpdateAndRemoveByName)
{
    home.writeFile("Chords/a.pdb", withHeader("Guitar", 6));
    home.writeFile("Chords/b.pdb", withHeader("Banjo", 5));
    home.writeFile("Chords/c.pdb", withHeader("guitar", 6));
    instruments.load(programFolder());

    CInstrument retuned = *instruments.find("Guitar");
    retuned.setTuningFromText(u"# D A D G B E");
    // update applies to every listed instrument of that name, ignoring case, so both Guitar and
    // guitar change while Banjo keeps G D G B D.
    instruments.update(retuned);
    EXPECT_EQ(instruments.first()->getTuningText(false), "D A D G B E");
    EXPECT_EQ(instruments.next()->getTuningText(false), "G D G B D");
    EXPECT_EQ(instruments.next()->getTuningText(false), "D A D G B E") << "every instrument of the name";
    EXPECT_FALSE(instruments.next());

    // remove likewise drops every instrument of the name, in any case.
    instruments.remove("GUITAR");
    EXPECT_EQ(names(), QStringList({"Banjo:5"}));
    EXPECT_EQ(instruments.find("")->name, "Banjo") << "an empty name finds the first";
    // retuned now names no listed instrument, so nothing changes.
    instruments.update(retuned);
    EXPECT_EQ(names(), QStringList({"Banjo:5"})) << "update adds nothing";
}

TEST_F(InstrumentsTest, NewUserGetsTheGuitarAndSongDatabasesAreNoInstruments)
{
    // Program-folder databases come by name: the banjo lists before the guitar.
    home.writeFile("Program/Banjo.pdb", withHeader("Banjo", 5));
    home.writeFile("Program/Guitar.pdb", withHeader("Guitar", 6));
    // A database whose creator and type mark it as songs, which load must not list as an
    // instrument.
    PalmFixture songs;
    songs.name = "Greensleeves";
    songs.creator = "SoNG";
    songs.type = "SONG";
    songs.records = {PalmFixture::Record{QByteArray("{title: Greensleeves}")}};
    home.writeFile("Program/Greensleeves.pdb", songs.bytes());
    instruments.load(programFolder());

    EXPECT_EQ(names(), (QStringList{"Banjo:5", "Guitar:6"}));
    // Guitar becomes current even though Banjo is listed first, and the empty setting is left
    // empty.
    EXPECT_EQ(instruments.getCurrent().name, "Guitar");
    EXPECT_EQ(options.instrument, "");
}
