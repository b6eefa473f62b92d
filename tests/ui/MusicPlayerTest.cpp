// The music player plays through the media framework's default audio
// output. Where there is no sound device (CI, the offscreen platform), the
// framework plays into a silent sink that keeps time, so loading, the length
// and the moving position are real here.
#include "settings/Options.h"
#include "support/TestHome.h"
#include "ui/SilentWav.h"
#include "ui/WindowPlacement.h"
#include "ui/player/MediaFile.h"
#include "ui/player/MusicDlg.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <memory>

namespace {

// The player window is made on the first call to player(), not in the constructor, so a test can
// set options such as the stored window position before the window opens; the temporary home comes
// from HomeTest.
class MusicPlayerTest : public HomeTest
{
protected:
    CMusicDlg &player()
    {
        // Only the first call creates and shows the window; later calls return the same one.
        // processEvents lets the shown window handle its pending events before a test reads its
        // controls.
        if (!m_player) {
            m_player = std::make_unique<CMusicDlg>(options);
            m_player->show();
            QApplication::processEvents();
        }
        return *m_player;
    }

    // Writes a silent WAV of `seconds` length into the temporary home and returns the path that
    // writeFile gives back.
    QString wav(const QString &name, int seconds) const { return home.writeFile(name, silentWav(seconds)); }

    // Waits until the music reached `ms` milliseconds.
    bool playedPast(qint64 ms)
    {
        // qWaitFor keeps processing events while it polls, so the window's own timers keep
        // running; it gives up after 10 seconds and returns false, which callers assert on.
        return QTest::qWaitFor([&] { return player().positionMs() > ms; }, 10000);
    }

    // The player writes its window position back into this object after a move, as the placement
    // test reads here.
    COptions options;

private:
    // Empty until player() first runs.
    std::unique_ptr<CMusicDlg> m_player;
};

} // namespace

TEST_F(MusicPlayerTest, ALoadedFileShowsItsLengthAndPlaysWithoutASoundDevice)
{
    // 205 seconds should show as 3:25 (205 / 60 = 3 minutes, 205 % 60 = 25 seconds), and the
    // slider runs from 0 to 205, one step per second.
    const QString path = wav(QStringLiteral("Songs/Morning Road.wav"), 205);
    ASSERT_EQ(player().load(path), 1);
    EXPECT_EQ(player().lengthLabel()->text(), QStringLiteral("3:25"));
    EXPECT_EQ(player().slider()->minimum(), 0);
    EXPECT_EQ(player().slider()->maximum(), 205);
    EXPECT_EQ(player().positionLabel()->text(), QStringLiteral("0:00"));
    EXPECT_EQ(player().windowTitle(), QStringLiteral("Play Morning Road"));
    EXPECT_EQ(player().playButton()->text(), QStringLiteral("Play"));
    EXPECT_TRUE(player().playButton()->isEnabled());
    EXPECT_TRUE(player().slider()->isEnabled());

    player().playPause();
    EXPECT_EQ(player().playButton()->text(), QStringLiteral("Pause"));
    ASSERT_TRUE(playedPast(1000));
    // The window shows the position it reads every tenth of a second.
    EXPECT_TRUE(QTest::qWaitFor([&] { return player().slider()->value() >= 1; }, 2000));
    // The label is built from the slider's whole seconds, for example 1 gives "0:01" and 75 gives
    // "1:15".
    const int seconds = player().slider()->value();
    EXPECT_EQ(player().positionLabel()->text(), QString::asprintf("%d:%02d", seconds / 60, seconds % 60));

    player().playPause();
    EXPECT_FALSE(player().isPlaying());
    EXPECT_EQ(player().playButton()->text(), QStringLiteral("Play"));

    // A missing file has a length of 0.
    EXPECT_EQ(mediaDurationSeconds(path), 205);
    EXPECT_EQ(mediaDurationSeconds(home.filePath(QStringLiteral("gone.wav"))), 0);
}

TEST_F(MusicPlayerTest, LoadingTheLoadedFileAgainNeitherRestartsNorRewinds)
{
    const QString path = wav(QStringLiteral("take.wav"), 205);
    ASSERT_EQ(player().load(path), 1);
    // Seeking to 100 seconds shows 1:40 before playing starts.
    player().slider()->setValue(100);   // the user seeks
    EXPECT_EQ(player().positionLabel()->text(), QStringLiteral("1:40"));
    player().playPause();
    ASSERT_TRUE(playedPast(100000));

    // Loading the path that is already loaded returns 1 but keeps playing at the position already
    // reached.
    EXPECT_EQ(player().load(path), 1);
    EXPECT_TRUE(player().isPlaying());
    EXPECT_GE(player().positionMs(), 100000);
    EXPECT_EQ(player().playButton()->text(), QStringLiteral("Pause"));
}

TEST_F(MusicPlayerTest, TheEndGoesBackToTheStartAndPlayPlaysFromThere)
{
    // The file lasts 3 seconds and play starts at 2, so the end comes after about one second.
    ASSERT_EQ(player().load(wav(QStringLiteral("short.wav"), 3)), 1);
    player().slider()->setValue(2);
    player().playPause();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player().isPlaying(); }, 10000));
    EXPECT_EQ(player().playButton()->text(), QStringLiteral("Play"));
    EXPECT_EQ(player().slider()->value(), 0);
    EXPECT_EQ(player().positionLabel()->text(), QStringLiteral("0:00"));

    player().playPause();
    EXPECT_TRUE(player().isPlaying());
    ASSERT_TRUE(playedPast(300));
    // A position under 2000 ms shows that play restarted from 0, not from the earlier seek to 2
    // seconds.
    EXPECT_LT(player().positionMs(), 2000);
}

TEST_F(MusicPlayerTest, MissingAndUnplayableFilesLeaveNothingLoaded)
{
    const QString broken = home.writeFile(QStringLiteral("notes.wav"), "these are words, not sound");
    const QString good = wav(QStringLiteral("good.wav"), 30);
    struct Case { QString path; const char *what; } cases[] = {
        {home.filePath(QStringLiteral("gone.wav")), "missing"},
        {broken, "not audio"},
        // Guards against a second try of a file that failed counting as loaded.
        {broken, "not audio, again"},
    };
    // Each failed load must return 0 and disable both the Play button and the slider.
    for (const Case &c : cases) {
        EXPECT_EQ(player().load(c.path), 0) << c.what;
        EXPECT_FALSE(player().playButton()->isEnabled()) << c.what;
        EXPECT_FALSE(player().slider()->isEnabled()) << c.what;
    }

    // Guards against the music before playing on with its controls disabled.
    ASSERT_EQ(player().load(good), 1);
    player().playPause();
    // A failed load while music plays stops it.
    EXPECT_EQ(player().load(home.filePath(QStringLiteral("gone.wav"))), 0);
    EXPECT_FALSE(player().isPlaying());
    EXPECT_EQ(player().playButton()->text(), QStringLiteral("Play"));
    // Loading the good file again counts as a fresh load, so the position starts at 0.
    EXPECT_EQ(player().load(good), 1);   // loaded afresh
    EXPECT_EQ(player().positionMs(), 0);
}

TEST_F(MusicPlayerTest, EnterSpaceAndMPlayAndPause)
{
    ASSERT_EQ(player().load(wav(QStringLiteral("keys.wav"), 30)), 1);
    EXPECT_EQ(player().focusWidget(), player().slider());
    // Each key toggles play: Return plays, Space pauses, M plays and Enter pauses, ending paused,
    // so the last Space on the Play button starts play again.
    const Qt::Key keys[] = {Qt::Key_Return, Qt::Key_Space, Qt::Key_M, Qt::Key_Enter};
    bool playing = false;
    for (const Qt::Key key : keys) {
        QTest::keyClick(player().slider(), key);
        playing = !playing;
        EXPECT_EQ(player().isPlaying(), playing) << key;
    }
    QTest::keyClick(player().playButton(), Qt::Key_Space);
    EXPECT_TRUE(player().isPlaying());
}

TEST(MusicPlacement, StoredPositionsComeBackOnTheScreen)
{
    // Each case clamps the window to the screen: x 900 + width 320 = 1220 passes 1024, giving 1024
    // - 320 = 704, and y 700 + height 110 = 810 passes 768, giving 658; a window already inside
    // keeps its place.
    const QSize window(320, 110);
    const struct { QRect screen; QPoint stored; QPoint placed; } cases[] = {
        {QRect(0, 0, 1024, 768), {-50, 10}, {0, 0}},
        {QRect(0, 0, 1024, 768), {900, 10}, {1024 - 320, 10}},   // right edge on the screen's
        {QRect(0, 0, 1024, 768), {100, 700}, {100, 768 - 110}},
        {QRect(0, 0, 1024, 768), {200, 300}, {200, 300}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(placeOnScreen(c.stored, window, c.screen), c.placed) << c.stored.x() << "," << c.stored.y();
}

TEST_F(MusicPlayerTest, TheWindowOpensWhereItWasAndKeepsItsPlace)
{
    // Set before the window first opens, so the stored position is the one it places; -50 is off
    // the screen and gives (0, 0), as in the first placement case.
    options.musicwndposx = -50;
    options.musicwndposy = 10;
    EXPECT_EQ(player().pos(), QPoint(0, 0));
    player().move(40, 30);
    // The move reaches the options only once the move event has been handled.
    QApplication::processEvents();
    EXPECT_EQ(options.musicwndposx, 40);
    EXPECT_EQ(options.musicwndposy, 30);
}

// A picture of the player for a person to look at, not checked here:
//   MELVANE_SCREENSHOTS=/some/folder melvane_ui_tests --gtest_also_run_disabled_tests
//       --gtest_filter='*MusicPlayer*Screenshot*'
TEST_F(MusicPlayerTest, DISABLED_Screenshot)
{
    // The folder is taken from MELVANE_SCREENSHOTS, or the fallback when that variable is unset,
    // and made if it does not exist.
    const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOTS", QStringLiteral("/tmp/melvane-screenshots"));
    QDir().mkpath(folder);
    ASSERT_EQ(player().load(wav(QStringLiteral("Morning Road.wav"), 205)), 1);
    // Seeks to 83 seconds, so the picture shows a position of 1:23 against a length of 3:25.
    player().slider()->setValue(83);
    QApplication::processEvents();
    player().grab().save(QDir(folder).filePath(QStringLiteral("music-player.png")));
}
