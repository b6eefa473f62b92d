/*
 * Tests the main window's music player area over a song folder: linking a sound file to a song,
 * playing it shown or hidden, and the update check. Each test writes its files and then calls
 * start, which opens the window, shows the first song and settles. The file dialog for Link with
 * Music is answered by a zero-delay timer. Messages go to the recording prompt so their texts and
 * icons can be checked.
 */
#include "CommandIds.h"
#include "chords/Chords.h"
#include "chords/Instruments.h"
#include "collection/Songs.h"
#include "platform/UserPrompt.h"
#include "settings/Options.h"
#include "song/Song.h"
#include "ui/MainWindowFixture.h"
#include "ui/MelvaneDlg.h"
#include "ui/SilentWav.h"
#include "ui/SongListDlg.h"
#include "ui/SongViewDlg.h"
#include "ui/player/MusicDlg.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// The main window over a song folder, with Link with Music's file dialog
// answered by the test.
class PlayerAreaTest : public MainWindowTest
{
protected:
    // The window goes first: closing it may still ask the recording prompt.
    ~PlayerAreaTest() override { window.reset(); }

    void start()
    {
        MainWindowTest::start();
        // Showing song 0 makes the song view current, so the music commands have a song to act on.
        window->songList()->showSong(0);
        settle();
    }

    CSong *shown() const { return window->songView()->currentSong(); }

    void linkWithMusic(const QString &file)
    {
        // onCommand blocks inside the modal file dialog, so the timer fires within that dialog's
        // event loop, picks the file and accepts. If no file dialog is the active modal widget, it
        // does nothing.
        QTimer::singleShot(0, [file] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialog->selectFile(file);
            static_cast<QDialog *>(dialog)->accept();
        });
        window->onCommand(ID_LINK_MUSIC);
    }

    RecordingUserPrompt prompt;
};

} // namespace

TEST_F(PlayerAreaTest, LinkedMusicIsCopiedTimedAndPlayed)
{
    const QString song = home.writeFile(QStringLiteral("Songs/Road.pro"), "{title: Road}\n[G]Walking\n");
    // 205 seconds of silence is 3 minutes 25 seconds, which is the "3:25" expected below.
    const QString music = home.writeFile(QStringLiteral("Downloads/Road Take.wav"), silentWav(205));
    start();
    ASSERT_NE(shown(), nullptr);
    EXPECT_FALSE(window->isCommandEnabled(ID_PLAY_MUSIC));
    ASSERT_TRUE(window->isCommandEnabled(ID_LINK_MUSIC));

    linkWithMusic(music);
    // After a blank line, the link is appended as a path relative to the songs folder, together
    // with the measured time.
    EXPECT_EQ(readAll(song), QByteArray("{title: Road}\n[G]Walking\n\n{musicpath: Road Take.wav}\n{time: 3:25}"));
    // The sound file is copied into the songs folder byte for byte, and the original stays where
    // it was.
    EXPECT_EQ(readAll(options.sourcedir + QStringLiteral("/Road Take.wav")), readAll(music));
    EXPECT_TRUE(prompt.texts.isEmpty()) << qPrintable(prompt.texts.join(u'\n'));

    ASSERT_TRUE(window->isCommandEnabled(ID_PLAY_MUSIC));
    window->onCommand(ID_PLAY_MUSIC);
    CMusicDlg *player = window->musicWindow();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->isVisible());
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->lengthLabel()->text(), QStringLiteral("3:25"));
    EXPECT_EQ(player->loadedPath(), options.sourcedir + QStringLiteral("/Road Take.wav"));
}

TEST_F(PlayerAreaTest, CheckForUpdateAsksTheSiteOfTheSettings)
{
    start();
    window->onCommand(ID_CHECK_UPDATE);
    ASSERT_EQ(prompt.texts.size(), 1);
    // With the default settings, the message points to the package manager instead of asking a
    // site.
    EXPECT_TRUE(prompt.texts[0].contains(QStringLiteral("package manager"))) << qPrintable(prompt.texts[0]);

    // Nothing listens on port 1 of this machine: the site is asked and fails.
    options.updateurl = QStringLiteral("http://127.0.0.1:1/");
    window->onCommand(ID_CHECK_UPDATE);
    ASSERT_EQ(prompt.texts.size(), 2);
    EXPECT_EQ(prompt.icons[1], UserPrompt::Icon::Error);
    EXPECT_FALSE(prompt.texts[1].contains(QStringLiteral("package manager")));
}

TEST_F(PlayerAreaTest, PlayWithoutThePlayerLeavesItHidden)
{
    home.writeFile(QStringLiteral("Songs/take.wav"), silentWav(20));
    home.writeFile(QStringLiteral("Songs/Road.pro"), "{title: Road}\n{musicpath: take.wav}\n");
    start();
    window->onCommand(ID_PLAY_MUSIC_HIDDEN);
    CMusicDlg *player = window->musicWindow();
    ASSERT_NE(player, nullptr);
    // The player is created and plays, but its window stays hidden.
    EXPECT_FALSE(player->isVisible());
    EXPECT_TRUE(player->isPlaying());
}

TEST_F(PlayerAreaTest, PlayNeedsTheLinkedFileToExist)
{
    // The musicpath points to a file that does not exist under the songs folder.
    home.writeFile(QStringLiteral("Songs/Road.pro"), "{title: Road}\n{musicpath: lost/take.wav}\n");
    start();
    ASSERT_NE(shown(), nullptr);
    EXPECT_FALSE(window->isCommandEnabled(ID_PLAY_MUSIC));
    window->onCommand(ID_PLAY_MUSIC_HIDDEN);   // always enabled; plays nothing
    EXPECT_TRUE(!window->musicWindow() || !window->musicWindow()->isPlaying());
}
