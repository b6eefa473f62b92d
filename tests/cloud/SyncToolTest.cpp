/*
 * Runs melvane-tool as a separate process against the real cloud fixture. It covers refusal before
 * sign-in, sign-in by code, a first sync that uploads one song, the status report and the stored
 * sync state. All runs share one settings file and song directory, so each step depends on the
 * runs before it.
 */
#include "cloud/CloudServerFixture.h"

#include "support/ToolProcess.h"

#include <QJsonArray>

// melvane-tool sync signs in, synchronises and tells the state, headless.
TEST_F(RealCloudTest, ToolSignsInSynchronisesAndTells)
{
    const QString settings = home.filePath(QStringLiteral("tool.ini"));
    // The settings point the tool at the fixture's URL and certificate file, so no run reaches any
    // other server.
    home.writeFile(QStringLiteral("tool.ini"), QStringLiteral("[Options]\ncloudurl=%1\ncloudcafile=%2\n")
                                                   .arg(baseUrl, caFile)
                                                   .toUtf8());
    // The three bytes "one" are what the state later reports as size 3, and dayOne is its modified
    // time.
    put(QStringLiteral("toolsongs/one.pro"), "one", dayOne);
    const QStringList global = {QStringLiteral("--settings"), settings, QStringLiteral("--songdir"),
                                home.filePath(QStringLiteral("toolsongs"))};

    // Before any sign-in, sync must fail with exit code 1, and a wrong code must fail the same
    // way.
    ToolOutput before = runTool(global + QStringList{"sync"});
    EXPECT_EQ(before.exitCode, 1);
    EXPECT_TRUE(before.err.contains("not signed in"));
    EXPECT_EQ(runTool(global + QStringList{"sync", "--code", "wrong"}).exitCode, 1);

    ASSERT_EQ(runTool(global + QStringList{"sync", "--code", signInCode()}).exitCode, 0);
    // After signing in, a plain sync prints one JSON object listing one.pro as uploaded, and the
    // file appears in the cloud.
    const ToolOutput synced = runTool(global + QStringList{"sync"});
    ASSERT_EQ(synced.exitCode, 0) << synced.err.toStdString();
    ASSERT_EQ(synced.objects.size(), 1);
    EXPECT_EQ(synced.objects[0]["uploaded"].toArray(), QJsonArray{"one.pro"});
    EXPECT_TRUE(cloudFiles().count(QStringLiteral("one.pro")));

    const ToolOutput status = runTool(global + QStringList{"sync", "--status"});
    ASSERT_EQ(status.objects.size(), 1);
    EXPECT_EQ(status.objects[0]["signedIn"].toBool(), true);
    EXPECT_EQ(status.objects[0]["email"].toString(), "ann@example.org");
    EXPECT_EQ(status.objects[0]["url"].toString(), baseUrl);

    // sync-state reads the .sync file the sync left in the song directory.
    const ToolOutput state = runTool({"sync-state", home.filePath(QStringLiteral("toolsongs/.sync"))});
    ASSERT_EQ(state.objects.size(), 1);
    const QJsonObject entry = state.objects[0]["entries"].toArray().at(0).toObject();
    EXPECT_EQ(entry["key"].toString(), "one.pro");
    EXPECT_EQ(entry["size"].toInt(), 3);
    EXPECT_EQ(entry["modified"].toInt(), dayOne);
    // Given the settings file instead of a state file, sync-state exits with code 2.
    EXPECT_EQ(runTool({"sync-state", settings}).exitCode, 2);
}
