/*
 * Runs the tool's playlist and pdb subcommands on files written into the test home and compares
 * each printed JSON object with the expected one. Each run mixes good files with one bad file: the
 * good ones must still be printed, while the exit code becomes 2 and standard error names the bad
 * one.
 */
#include "formats/PalmFixture.h"
#include "support/TestHome.h"
#include "support/ToolProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Gives an empty object when the text does not parse, so a broken expectation fails the comparison
// instead of crashing.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

using PlaylistPdbCommandTest = HomeTest;

TEST_F(PlaylistPdbCommandTest, PlaylistPrintsNameAndEntries)
{
    const QString gig = home.writeFile(
        "Gig.lst", "Gig\r\nAmazing Grace - Traditional\r\n#Break%2C 5 min\r\nSong.pdf\r\nA - B - C [Em]\r\n");
    const QString missing = home.filePath("missing.lst");
    const ToolOutput result = runTool({"playlist", gig, missing});
    // 2 because missing.lst cannot be read, although Gig.lst is still printed as the one object.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.err.contains("missing.lst: No such file or directory"));
    ASSERT_EQ(result.objects.size(), 1);
    QJsonObject expected = parse(R"({"name": "Gig", "entries": [
        {"title": "Amazing Grace", "subtitle": "Traditional", "key": "", "note": false},
        {"title": "Break, 5 min", "subtitle": "", "key": "", "note": true, "text": "Break, 5 min"},
        {"title": "Song", "subtitle": "PDF", "key": "", "note": false},
        {"title": "A - B", "subtitle": "C", "key": "Em", "note": false}]})");
    // The path depends on the temporary home, so it is added after parsing.
    expected["file"] = gig;
    EXPECT_EQ(result.objects[0], expected);

    // Naming no file at all is a usage error, so the code is 1, not 2.
    EXPECT_EQ(runTool({"playlist"}).exitCode, 1);
}

TEST_F(PlaylistPdbCommandTest, PdbPrintsSongsOrRecordLengths)
{
    PalmFixture songs;
    songs.name = "My Songs";
    songs.creator = "SoNG";
    songs.type = "SONM";
    songs.appInfo = PalmFixture::categories({"Unfiled", "Rock"});
    songs.records = {{"{t: A}\rLa", 1, 1}, {"{t: B}", 0, 2}};
    PalmFixture chords;
    chords.records = {{"abc"}, {"de"}};

    const QString songFile = home.writeFile("songs.pdb", songs.bytes());
    const QString chordFile = home.writeFile("chords.pdb", chords.bytes());
    // Only the first 70 bytes of a valid database, too short to be read as one.
    const QString short_ = home.writeFile("short.pdb", songs.bytes().left(70));
    const ToolOutput result = runTool({"pdb", songFile, chordFile, short_});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.err.contains("short.pdb: Not a valid Palm database")) << result.err.constData();
    ASSERT_EQ(result.objects.size(), 2);
    // The lone '\r' in the first record's text comes out as CR LF.
    EXPECT_EQ(result.objects[0], parse(R"({"name": "My Songs", "creator": "SoNG", "type": "SONM", "records": [
        {"category": "Rock", "text": "{t: A}\r\nLa"}, {"category": "Unfiled", "text": "{t: B}"}]})"));
    // The second database keeps PalmFixture's default name, creator and type and is expected as
    // record lengths only: 3 for "abc" and 2 for "de".
    EXPECT_EQ(result.objects[1], parse(R"({"name": "Fixture", "creator": "TEST", "type": "DATA", "records": [
        {"length": 3}, {"length": 2}]})"));
}
