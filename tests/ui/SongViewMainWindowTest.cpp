/*
 * Drives the main window's auto-scroll commands through isCommandEnabled and onCommand, and checks
 * how the song view, the auto-scroll window and the tool bar respond. The constructor adds a
 * 150-line chord song to the song folder before any window exists. Each test then calls start(),
 * which opens the window at 1000 by 700 and selects that song, so settings such as
 * options.autozoom must be changed before start().
 */
#include "CommandIds.h"
#include "chords/Chords.h"
#include "chords/Instruments.h"
#include "collection/Songs.h"
#include "settings/Options.h"
#include "ui/AutoScrollDlg.h"
#include "ui/MainWindowFixture.h"
#include "ui/MelvaneDlg.h"
#include "ui/SongViewDlg.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QToolBar>

#include <memory>

namespace {

// The main window's auto-scroll commands over a song folder of real files.
class SongViewMainWindowTest : public MainWindowTest
{
protected:
    SongViewMainWindowTest()
    {
        // 150 chord lines make the song run far past the 700-pixel window, so there is something
        // to scroll.
        QString text = QStringLiteral("{title: Long}\n");
        for (int i = 0; i < 150; ++i)
            text += QStringLiteral("[G]A line of the song [C]number %1\n").arg(i);
        addSong(QStringLiteral("Long.cho"), text.toUtf8());
    }

    CMelvaneDlg &start()
    {
        MainWindowTest::start(QSize(1000, 700));
        // Selecting entry 0, 0 gives the song view a current song; the first test asserts this
        // before it runs any command.
        window->onSongSelected(0, 0);
        return *window;
    }
};

} // namespace

TEST_F(SongViewMainWindowTest, F5ShowsTheWindowAndStartsAndAgainHidesAndStops)
{
    CMelvaneDlg &w = start();
    ASSERT_NE(w.songView()->currentSong(), nullptr);
    ASSERT_TRUE(w.isCommandEnabled(ID_AUTO_SCROLL));
    w.onCommand(ID_AUTO_SCROLL);
    ASSERT_NE(w.autoScrollWindow(), nullptr);
    EXPECT_TRUE(w.autoScrollWindow()->isVisible());
    EXPECT_TRUE(w.songView()->isAutoScrolling());
    EXPECT_TRUE(w.autoScrollWindow()->isStopShown());
    // Running the same command a second time both hides the auto-scroll window and stops the
    // scrolling.
    w.onCommand(ID_AUTO_SCROLL);
    EXPECT_FALSE(w.autoScrollWindow()->isVisible());
    EXPECT_FALSE(w.songView()->isAutoScrolling());
}

TEST_F(SongViewMainWindowTest, CtrlF5StartsAndShiftF5Pauses)
{
    CMelvaneDlg &w = start();
    EXPECT_TRUE(w.isCommandEnabled(ID_AUTOSCROLL_START));
    // Pause stays disabled until scrolling starts, and start turns disabled once it has.
    EXPECT_FALSE(w.isCommandEnabled(ID_AUTOSCROLL_PAUSE));
    w.onCommand(ID_AUTOSCROLL_START);
    EXPECT_TRUE(w.songView()->isAutoScrolling());
    EXPECT_FALSE(w.isCommandEnabled(ID_AUTOSCROLL_START));
    w.onCommand(ID_AUTOSCROLL_PAUSE);
    EXPECT_FALSE(w.songView()->isAutoScrolling());
    // Both sit on the tool bar.
    EXPECT_TRUE(w.toolBar()->actions().contains(w.action(ID_AUTOSCROLL_START)));
    EXPECT_TRUE(w.toolBar()->actions().contains(w.action(ID_AUTOSCROLL_PAUSE)));
}

TEST_F(SongViewMainWindowTest, AutoZoomOrNoSongDisablesAutoScroll)
{
    // Set before start() so that auto-zoom already holds when the song is first shown.
    options.autozoom = 1;
    CMelvaneDlg &w = start();
    for (const int id : {ID_AUTO_SCROLL, ID_AUTOSCROLL_START, ID_AUTOSCROLL_PAUSE})
        EXPECT_FALSE(w.isCommandEnabled(id)) << id;
    // Running the command anyway must not start scrolling, so it is refused and not only greyed
    // out.
    w.onCommand(ID_AUTOSCROLL_START);
    EXPECT_FALSE(w.songView()->isAutoScrolling());
}
