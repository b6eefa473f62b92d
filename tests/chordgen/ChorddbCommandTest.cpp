/*
 * Runs the command-line tool's chorddb command and reads its JSON output objects. There is one
 * object per fingering, followed by a summary object that names the instrument, string count and
 * tuning.
 */
#include "support/TestHome.h"
#include "support/ToolProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>


using ChorddbCommandTest = HomeTest;

// The shipped database beside the tool, merged with the chord file of the song folder.
TEST_F(ChorddbCommandTest, PrintsTheShippedAndTheUsersFingeringsOfANamedChord)
{
    const QString songs = home.filePath(QStringLiteral("Songs"));
    // The user's chord file in the song folder adds one Db line; its header comment gives the
    // tuning.
    home.writeFile(QStringLiteral("Songs/Guitar.chords.txt"), "# E A D G B E\r\nDb 0 x 4 6 6 6 4\r\n");
    ToolOutput result = runTool({"--songdir", songs, "--instrument", "Guitar", "chorddb", "Db"});
    ASSERT_EQ(result.exitCode, 0);
    // At least the summary plus two fingerings: the shipped ones and the user's.
    ASSERT_GE(result.objects.size(), 3);

    const QJsonObject summary = result.objects.takeLast();
    EXPECT_EQ(summary["instrument"].toString(), QStringLiteral("Guitar"));
    EXPECT_EQ(summary["strings"].toInt(), 6);
    EXPECT_EQ(summary["tuning"].toString(), QStringLiteral("E A D G B E"));
    int defined = 0;
    for (const QJsonObject &fingering : result.objects) {
        EXPECT_EQ(fingering["name"].toString(), QStringLiteral("Db"));
        EXPECT_EQ(fingering["frets"].toArray().size(), 6);
        EXPECT_GE(fingering["baseFret"].toInt(), 1);
        EXPECT_FALSE(fingering["favourite"].toBool());
        defined += fingering["defined"].toBool() ? 1 : 0;
    }
    // Exactly one fingering is marked as defined, which the test expects from the user file's
    // single line, and none is a favourite.
    EXPECT_EQ(defined, 1);
}

TEST_F(ChorddbCommandTest, WithoutNamesListsTheWholeDatabaseOfTheInstrument)
{
    // Without chord names the whole ukulele database is listed, which here is more than 1000
    // fingerings.
    const ToolOutput result = runTool({"--instrument", "Ukulele_C", "chorddb"});
    ASSERT_EQ(result.exitCode, 0);
    ASSERT_GT(result.objects.size(), 1000);
    EXPECT_EQ(result.objects.last()["strings"].toInt(), 4);
    EXPECT_EQ(result.objects.last()["tuning"].toString(), QStringLiteral("G C E A"));
    EXPECT_EQ(result.objects.first()["name"].toString().left(1), QStringLiteral("C"));
}
