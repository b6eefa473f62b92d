#include "settings/Options.h"
#include "support/TestHome.h"
#include "ui/DirectoryWatch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

class DirectoryWatchTest : public HomeTest
{
protected:
    DirectoryWatchTest()
    {
        options.sourcedir = home.filePath("Songs");
        options.noAutoRefresh = 0;
        QDir().mkpath(options.sourcedir + "/Rock");
    }

    // Ten changes in quick succession: new files at the top and in a category.
    void burstOfChanges(const QString &prefix)
    {
        for (int i = 0; i < 10; ++i) {
            const QString folder = i % 2 ? "Rock/" : "";
            home.writeFile(QStringLiteral("Songs/%1%2%3.pro").arg(folder, prefix).arg(i), "{title: x}");
            QTest::qWait(30);
        }
    }

    COptions options;
};

TEST_F(DirectoryWatchTest, BurstOfChangesGivesOneRefreshAfterItSettles)
{
    DirectoryWatch watch(options);
    QSignalSpy changed(&watch, &DirectoryWatch::changed);
    watch.start();
    ASSERT_TRUE(watch.isWatching());
    QElapsedTimer sinceLast;
    burstOfChanges("a");
    sinceLast.start();
    // Nothing while the changes go on: the quiet time starts again with each.
    EXPECT_EQ(changed.size(), 0);
    ASSERT_TRUE(changed.wait(3000));
    // Timers may fire a little early; the changes reach us a little late.
    EXPECT_GE(sinceLast.elapsed(), DirectoryWatch::settleMilliseconds / 2);
    QTest::qWait(1000);
    EXPECT_EQ(changed.size(), 1);

    // A new category folder is watched as well.
    QDir().mkpath(options.sourcedir + "/Folk");
    ASSERT_TRUE(changed.wait(3000));
    home.writeFile("Songs/Folk/New.pro", "{title: y}");
    ASSERT_TRUE(changed.wait(3000));
    EXPECT_EQ(changed.size(), 3);
}

TEST_F(DirectoryWatchTest, NothingIsReportedWhilePaused)
{
    DirectoryWatch watch(options);
    QSignalSpy changed(&watch, &DirectoryWatch::changed);
    watch.start();
    {
        DirectoryWatch::Pause outer(watch);
        {
            DirectoryWatch::Pause inner(watch);
            burstOfChanges("b");
        }
        // Still paused by the outer stop.
        EXPECT_FALSE(watch.isWatching());
        home.writeFile("Songs/c.pro", "{title: z}");
        QTest::qWait(800);
    }
    EXPECT_TRUE(watch.isWatching());
    QTest::qWait(800);
    EXPECT_EQ(changed.size(), 0);
}

TEST_F(DirectoryWatchTest, StartsOnlyAfterAMatchingStop)
{
    DirectoryWatch watch(options);
    EXPECT_FALSE(watch.isWatching());
    watch.start();
    watch.start(); // unmatched: ignored
    EXPECT_TRUE(watch.isWatching());
    watch.stop();
    EXPECT_FALSE(watch.isWatching());
    watch.start();
    EXPECT_TRUE(watch.isWatching());
    EXPECT_EQ(watch.pendingStops(), 0);
}

TEST_F(DirectoryWatchTest, NoWatchWithoutAutoRefreshOrDirectory)
{
    options.noAutoRefresh = 1;
    DirectoryWatch off(options);
    off.start();
    EXPECT_FALSE(off.isWatching());
    off.stop();
    off.start();
    EXPECT_FALSE(off.isWatching());

    options.noAutoRefresh = 0;
    options.sourcedir = home.filePath("Missing");
    DirectoryWatch missing(options);
    missing.start();
    EXPECT_FALSE(missing.isWatching());
    // The directory appears: the next start watches it.
    QDir().mkpath(options.sourcedir);
    missing.stop();
    missing.start();
    EXPECT_TRUE(missing.isWatching());
}
