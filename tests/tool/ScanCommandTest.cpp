/*
 * Runs the tool's scan subcommand over song folders and reads what it prints as JSON Lines: one
 * object per song, then one summary object. One test generates 400 songs with a Python script
 * whose manifest says what each song holds. Another scans every folder of a corpus, and a third
 * names a folder that does not exist.
 */
#include "support/TestHome.h"
#include "support/ToolProcess.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

struct ScanResult {
    int exitCode = -1;
    QList<QJsonObject> songs;
    QJsonObject summary;
};

// The last printed object is taken as the summary, leaving only song objects in songs; with no
// output both stay empty.
ScanResult scan(const QString &songDirectory)
{
    const ToolOutput output = runTool({"--songdir", songDirectory, "scan"});
    ScanResult result;
    result.exitCode = output.exitCode;
    result.songs = output.objects;
    if (!result.songs.isEmpty())
        result.summary = result.songs.takeLast();
    return result;
}

} // namespace

using ScanCommandTest = HomeTest;

// The generator knows what each of its songs holds; the scan must find exactly that.
TEST_F(ScanCommandTest, FindsEveryGeneratedSongWithItsMetadata)
{
    const QString generator = QStringLiteral(MELVANE_GEN_CORPUS);
    const QString folder = home.filePath("generated");
    const QString manifest = home.filePath("manifest.jsonl");
    QProcess python;
    python.start("python3", {generator, folder, "--songs", "400", "--seed", "11", "--manifest", manifest});
    // A missing python3 or a failing generator skips the test instead of failing it.
    if (!python.waitForFinished(120000) || python.exitCode() != 0)
        GTEST_SKIP() << "gen-corpus.py could not run";

    const ScanResult result = scan(folder);
    EXPECT_EQ(result.exitCode, 0);
    QHash<QString, QJsonObject> scanned;
    // Keyed by path, so two objects with one path count once and the size check below catches the
    // duplicate.
    for (const QJsonObject &song : result.songs)
        scanned.insert(song["path"].toString(), song);
    const QList<QJsonObject> expected = jsonLines(readAll(manifest));
    ASSERT_EQ(expected.size(), 400);
    EXPECT_EQ(scanned.size(), expected.size());
    for (const QJsonObject &song : expected) {
        const QString path = song["path"].toString();
        ASSERT_TRUE(scanned.contains(path)) << path.toStdString();
        // Only these six fields are compared; anything else the scan prints goes unchecked.
        for (const char *field : {"category", "title", "subtitle", "key", "duration", "tags"})
            EXPECT_EQ(scanned[path][field], song[field]) << path.toStdString() << " " << field;
    }
    EXPECT_FALSE(result.summary["categories"].toArray().isEmpty());
    EXPECT_FALSE(result.summary["tags"].toObject().isEmpty());
}

TEST_F(ScanCommandTest, ScansEveryCorpusFolder)
{
    const QDir corpus(QStringLiteral(MELVANE_CORPUS));
    // Skipped, not failed, where the corpus folder is absent.
    if (!corpus.exists())
        GTEST_SKIP() << "no corpus";
    for (const QString &folder : corpus.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const ScanResult result = scan(corpus.filePath(folder));
        EXPECT_EQ(result.exitCode, 0) << folder.toStdString();
        // Per folder only the exit code and the summary's categories key are checked, not the
        // songs found.
        EXPECT_TRUE(result.summary.contains("categories")) << folder.toStdString();
    }
}

TEST_F(ScanCommandTest, MissingSongDirectoryIsAnInputError)
{
    const ToolOutput output = runTool({"--songdir", home.filePath("none"), "scan"});
    // A missing song folder is an input error, 2, unlike the usage errors that give 1.
    EXPECT_EQ(output.exitCode, 2);
    EXPECT_TRUE(output.err.contains("none: No such directory"));
}
