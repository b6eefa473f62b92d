#include "CommandIds.h"
#include "MainWindowFixture.h"
#include "platform/UserPrompt.h"
#include "playlists/PlayList.h"
#include "render/PrintJob.h"
#include "ui/SongViewDlg.h"
#include "ui/commands/PrintArea.h"
#include "ui/editor/SongEditDlg.h"
#include "ui/editor/SongTextEdit.h"
#include "ui/playlists/PlayListDlg.h"
#include "ui/playlists/PlayListModel.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QTabBar>
#include <QTableView>
#include <QTest>

namespace {

// The Playlists page over songs of a test's own.
using MainWindowPlaylistPageTest = MainWindowTest;

// A band's set list of real songs on the Playlists page.
class MainWindowPlaylistTest : public MainWindowTest
{
protected:
    MainWindowPlaylistTest()
    {
        for (const char *name : {"amazing-grace.cho", "greensleeves.cho", "auld-lang-syne.cho"}) {
            QFile::copy(QStringLiteral(MELVANE_CORPUS "/cantare/") + name,
                        home.filePath(QStringLiteral("Songs/") + name));
        }
        addSong("Gig.lst",
                "Gig\r\nAmazing Grace [A]\r\n#Capo%202%2C%20tune%20down\r\nGreensleeves\r\nAuld Lang Syne\r\n");
        options.curplaylist = "Gig";
    }

    // The window small enough for a song to scroll, on the Playlists page.
    CMelvaneDlg &startOnPlaylist()
    {
        CMelvaneDlg &w = start(QSize(700, 380));
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        w.onCommand(ID_PAGE_PLAYLISTS);
        settle();
        return w;
    }

    CPlayListDlg &pane() const { return *window->playlistPane(); }
    QString shownTitle() const
    {
        const CSong *song = window->songView()->currentSong();
        return song ? song->getTitle() : QStringLiteral("(none)");
    }
    QString playlistFile() const
    {
        QFile file(options.sourcedir + "/Gig.lst");
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

} // namespace

TEST_F(MainWindowPlaylistPageTest, F6ShowsThePlaylistWhoseEntryShowsItsSongInTheEntryKey)
{
    addSong("Tune.pro", "{title:Tune}\n{key: G}\n[G]la\n");
    addSong("Other.pro", "{title:Other}\n{key: C}\n[C]la\n");
    addSong("Gig.lst", "Gig\r\nOther\r\nTune [A]\r\n");
    options.curplaylist = "Gig";
    CMelvaneDlg &w = start();
    w.onCommand(ID_PAGE_PLAYLISTS);
    settle();
    EXPECT_EQ(w.tabBar(CMelvaneDlg::LeftTabs)->currentIndex(), 1);
    ASSERT_EQ(w.playlistPane()->model()->rowCount(), 2);
    w.playlistPane()->selectRow(1);
    settle();
    ASSERT_NE(w.songView()->currentSong(), nullptr);
    EXPECT_EQ(w.songView()->currentSong()->getTitle(), "Tune");
    EXPECT_EQ(w.songView()->getTransposition(), 2);
    // Back to the song's own key: the entry forgets its key.
    w.onCommand(ID_TRANSPOSE_RESET);
    EXPECT_EQ(w.playlistPane()->currentPlaylist()->getEntry(1).playlistKey(), "");
    // An entry without a key of its own shows its song as written, and
    // keeps the key it is transposed to.
    w.playlistPane()->selectRow(0);
    settle();
    EXPECT_EQ(w.songView()->currentSong()->getTitle(), "Other");
    EXPECT_EQ(w.songView()->getTransposition(), 0);
    w.onCommand(ID_TRANSPOSE_UP);
    w.onCommand(ID_TRANSPOSE_UP);
    EXPECT_EQ(w.playlistPane()->currentPlaylist()->getEntry(0).playlistKey(), "D");
    QFile file(options.sourcedir + "/Gig.lst");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "Gig\r\nOther [D]\r\nTune\r\n");
}

TEST_F(MainWindowPlaylistTest, ABandPlaysThroughTheSetList)
{
    CMelvaneDlg &w = startOnPlaylist();
    ASSERT_EQ(pane().model()->rowCount(), 4);

    // The page shows the selected entry's song in the entry's key (the view
    // kept the song list's song before), the caption naming the set list.
    EXPECT_EQ(shownTitle(), "Amazing Grace");
    EXPECT_EQ(w.songView()->getTransposition(), 2) << "G up to A";
    EXPECT_TRUE(w.windowTitle().startsWith("Amazing Grace - Gig - ")) << w.windowTitle().toStdString();

    // The pedal: Page Down scrolls to the end of the song, then goes on to
    // the next entry, a note, which shows in the view.
    w.songView()->focusCanvas();
    settle();
    for (int press = 0; press < 20 && shownTitle() == "Amazing Grace"; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
        settle();
    }
    EXPECT_EQ(pane().selectedRow(), 1);
    ASSERT_NE(w.songView()->currentSong(), nullptr);
    EXPECT_TRUE(w.songView()->currentSong()->isNote());
    EXPECT_EQ(w.songView()->currentSong()->getText(), "Capo 2, tune down");

    // Next Song goes on through the list, each song as written.
    w.onCommand(ID_NEXT_SONG);
    settle();
    EXPECT_EQ(shownTitle(), "Greensleeves");
    EXPECT_EQ(w.songView()->getTransposition(), 0);
    w.onCommand(ID_NEXT_SONG);
    settle();
    EXPECT_EQ(shownTitle(), "Auld Lang Syne");
    EXPECT_FALSE(w.isCommandEnabled(ID_NEXT_SONG)) << "the set list's end";
    w.onCommand(ID_PREVIOUS_SONG);
    settle();
    EXPECT_EQ(shownTitle(), "Greensleeves");
}

TEST_F(MainWindowPlaylistTest, PrintingFromThePlaylistUsesTheEntriesKeys)
{
    CMelvaneDlg &w = startOnPlaylist();
    pane().selectRow(2);
    settle();
    pane().listView()->selectAll();
    auto *print = w.findChild<CPrintArea *>();
    ASSERT_NE(print, nullptr);
    const std::vector<PrintSong> printed = print->songsToPrint();
    ASSERT_EQ(printed.size(), 3u) << "the note is not printed";
    EXPECT_EQ(printed[0].song->getTitle(), "Amazing Grace");
    EXPECT_EQ(printed[0].targetKey, 2) << "the entry's key, A";
    EXPECT_EQ(printed[1].targetKey, 0);
}

TEST_F(MainWindowPlaylistTest, AnEditedNoteIsSavedIntoThePlaylistAndStaysShown)
{
    CMelvaneDlg &w = startOnPlaylist();
    pane().selectRow(1);
    settle();
    w.onCommand(ID_PAGE_EDIT);
    settle();
    CSongTextEdit &edit = *w.songEditor()->textEdit();
    EXPECT_EQ(edit.toPlainText(), "Capo 2, tune down");
    edit.moveCursor(QTextCursor::End);
    QTest::keyClicks(&edit, " a tone");
    w.onCommand(ID_FILE_SAVE);
    settle();
    EXPECT_TRUE(playlistFile().contains("\r\n#Capo 2, tune down a tone\r\n")) << playlistFile().toStdString();
    EXPECT_EQ(pane().model()->index(1, CPlayListModel::Title).data().toString(), "Capo 2, tune down a tone");
    // Saving a note once rescanned the song folder, which took the note out of the view.
    w.onCommand(ID_PAGE_VIEW);
    settle();
    ASSERT_NE(w.songView()->currentSong(), nullptr);
    EXPECT_EQ(w.songView()->currentSong()->getText(), "Capo 2, tune down a tone");
}

TEST_F(MainWindowPlaylistTest, DeleteCopyAndMarksWorkOnThePlaylistPage)
{
    CMelvaneDlg &w = startOnPlaylist();
    RecordingUserPrompt prompt;
    pane().selectRow(2);
    settle();
    pane().listView()->setFocus();
    settle();
    w.onCommand(ID_EDIT_COPY);
    EXPECT_EQ(QApplication::clipboard()->text().left(12), "Greensleeves");
    w.onCommand(ID_MARK_CURRENT);
    EXPECT_TRUE(songs.getSong(indexOf("Greensleeves")).isMarked());
    EXPECT_EQ(pane().selectedRow(), 3);

    EXPECT_TRUE(w.handleDeleteKey());
    EXPECT_TRUE(prompt.texts.isEmpty()) << "removing from a set list deletes no file";
    EXPECT_FALSE(playlistFile().contains("Auld Lang Syne"));
    EXPECT_TRUE(QFile::exists(options.sourcedir + "/auld-lang-syne.cho"));
    w.songView()->focusCanvas();
    settle();
    EXPECT_FALSE(w.handleDeleteKey()) << "Delete belongs to the list";
}

// Pictures of the page for a person to look at, not checked here:
//   MELVANE_SCREENSHOTS=/some/folder melvane_ui_tests --gtest_also_run_disabled_tests
//       --gtest_filter='*MainWindowPlaylistTest.DISABLED_Screenshots*'
TEST_F(MainWindowPlaylistTest, DISABLED_Screenshots)
{
    options.numberSongsInPlaylist = 1;
    options.markedsongcolor = 0x0000C0;
    CMelvaneDlg &w = start(QSize(1000, 560));
    w.onCommand(ID_PAGE_PLAYLISTS);
    settle();
    const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOTS", QStringLiteral("/tmp/melvane-screenshots"));
    QDir().mkpath(folder);
    w.grab().save(QDir(folder).filePath("playlist-page-song.png"));
    pane().selectRow(1);
    settle();
    w.grab().save(QDir(folder).filePath("playlist-page-note.png"));
}
