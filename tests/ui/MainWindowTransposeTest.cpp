/*
 * Drives the main window through onCommand and checks the outcome in four places: the song view,
 * the song file on disk, the collection, and the checked or enabled state of the menu actions. It
 * covers transposition, accidentals, capo, key, Nashville conversion and saving transposed chords.
 * Each test adds song files through the fixture, builds the window with start() and shows a song
 * with select() before issuing commands. settle() is called before reading any result that follows
 * a rescan or a modal dialog.
 */
#include "CommandIds.h"
#include "MainWindowFixture.h"
#include "chords/Chords.h"
#include "chords/Instruments.h"
#include "collection/Songs.h"
#include "platform/Paths.h"
#include "platform/StringTable.h"
#include "platform/SystemMetrics.h"
#include "platform/UserPrompt.h"
#include "settings/Options.h"
#include "ui/AutoScrollDlg.h"
#include "ui/DesktopMetrics.h"
#include "ui/DirectoryWatch.h"
#include "ui/FindDlg.h"
#include "ui/KeyDialog.h"
#include "ui/MelvaneDlg.h"
#include "ui/SongListCommands.h"
#include "ui/SongListDlg.h"
#include "ui/SongListModel.h"
#include "ui/SongViewDlg.h"
#include "ui/playlists/PlayListDlg.h"
#include "ui/playlists/PlayListModel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QToolBar>

#include <memory>
#include <string>

namespace {

// Transposition, capo, key and Nashville commands on the shown song.
using MainWindowTransposeTest = MainWindowTest;

} // namespace

// The transposition items behave as one exclusive group. After the second command the first item
// is unchecked, and the view holds -5 instead of adding it to the earlier +2.
TEST_F(MainWindowTransposeTest, TransposeItemsAndAccidentals)
{
    addSong("Tune.pro", "{title:Tune}\n[C]One [G]two\n");
    CMelvaneDlg &w = start();
    select("Tune");
    w.onCommand(9988);
    EXPECT_EQ(w.songView()->getTransposition(), 2);
    EXPECT_TRUE(w.action(9988)->isChecked());
    w.onCommand(9995);
    EXPECT_EQ(w.songView()->getTransposition(), -5);
    EXPECT_FALSE(w.action(9988)->isChecked());
    EXPECT_TRUE(w.action(9995)->isChecked());

    // Each accidental command toggles. Repeating the same one brings back a null QChar, while
    // switching from flats to sharps replaces the accidental without clearing it. The two items'
    // checks mirror the current accidental, so at most one of them is ever checked.
    const struct {
        int command;
        QChar accidental;
    } steps[] = {
        {ID_ALL_FLATS, u'b'},
        {ID_ALL_FLATS, QChar()},
        {ID_ALL_FLATS, u'b'},
        {ID_ALL_SHARPS, u'#'},
        {ID_ALL_SHARPS, QChar()},
    };
    for (const auto &step : steps) {
        w.onCommand(step.command);
        QChar accidental;
        // getTransposition reports the chosen accidental through its optional out parameter,
        // alongside the returned step count.
        w.songView()->getTransposition(&accidental);
        EXPECT_EQ(accidental, step.accidental);
        EXPECT_EQ(w.action(ID_ALL_FLATS)->isChecked(), step.accidental == u'b');
        EXPECT_EQ(w.action(ID_ALL_SHARPS)->isChecked(), step.accidental == u'#');
    }
}

// With no song selected, a transposition command leaves the view at zero and the transpose-up item
// stays disabled.
TEST_F(MainWindowTransposeTest, TransposeNeedsASong)
{
    CMelvaneDlg &w = start();
    w.onCommand(9988);
    EXPECT_EQ(w.songView()->getTransposition(), 0);
    EXPECT_FALSE(w.action(ID_TRANSPOSE_UP)->isEnabled());
}

// A capo command is ID_CAPO_NONE plus the fret number. It writes a {Capo: n} directive into the
// file and updates the loaded song. ID_NO_CAPO then removes every capo mention, and the check uses
// toLower so that no spelling of it survives.
TEST_F(MainWindowTransposeTest, CapoCommandsWriteTheSongAndCheckTheItem)
{
    const QString path = addSong("Tune.pro", "{title:Tune}\n[C]One [G]two\n");
    CMelvaneDlg &w = start();
    select("Tune");
    EXPECT_TRUE(w.action(ID_NO_CAPO)->isChecked());
    w.onCommand(ID_CAPO_NONE + 3);
    // Streaming the file contents into the failure message shows what was actually written.
    EXPECT_TRUE(readAll(path).contains("{Capo: 3}")) << readAll(path).toStdString();
    EXPECT_EQ(w.songView()->currentSong()->getCapo(), 3);
    EXPECT_TRUE(w.action(ID_CAPO_NONE + 3)->isChecked());
    EXPECT_FALSE(w.action(ID_NO_CAPO)->isChecked());
    w.onCommand(ID_NO_CAPO);
    EXPECT_FALSE(readAll(path).toLower().contains("capo"));
    EXPECT_TRUE(w.action(ID_NO_CAPO)->isChecked());
}

// The key dialog is modal, so its checks are queued with a zero-delay timer that fires once
// onCommand has opened it. The timer is looked up through activeModalWidget.
TEST_F(MainWindowTransposeTest, SetKeyTakesFourCharactersAndSaves)
{
    addSong("Tune.pro", "{title:Tune}\n[C]One [G]two\n");
    CMelvaneDlg &w = start();
    select("Tune");
    int maxLength = 0;
    QString shownKey;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<CKeyDialog *>(QApplication::activeModalWidget());
        // A failed ASSERT inside the lambda only returns from the lambda. maxLength then stays 0,
        // and the later EXPECT fails in the test body.
        ASSERT_NE(dialog, nullptr);
        maxLength = dialog->keyEdit()->maxLength();
        shownKey = dialog->keyEdit()->text();
        dialog->keyEdit()->setText("Am");
        dialog->accept();
    });
    w.onCommand(ID_SET_KEY);
    settle();
    EXPECT_EQ(maxLength, 4);
    EXPECT_EQ(shownKey, "C") << "the key the song has";
    ASSERT_NE(indexOf("Tune"), -1);
    // indexOf is asserted first because its result goes straight into getSong.
    EXPECT_EQ(songs.getSong(indexOf("Tune")).getKey(), "Am");
}

// Conversion to Nashville numbers rewrites the file, which makes the song list rescan. {key:C} is
// the root the numbers are taken from, and converting back must reproduce [C]One [G]two exactly.
// Only the direction that applies to the current text is enabled.
TEST_F(MainWindowTransposeTest, NashvilleConversionGoesBothWays)
{
    const QString path = addSong("Tune.pro", "{title:Tune}\n{key:C}\n[C]One [G]two\n");
    CMelvaneDlg &w = start();
    select("Tune");
    EXPECT_FALSE(w.isCommandEnabled(ID_FROM_NNS));
    w.onCommand(ID_TO_NNS);
    settle();
    EXPECT_FALSE(readAll(path).contains("[G]"));
    ASSERT_NE(w.songView()->currentSong(), nullptr) << "the song is shown again after the rescan";
    EXPECT_TRUE(w.isCommandEnabled(ID_FROM_NNS));
    EXPECT_FALSE(w.isCommandEnabled(ID_TO_NNS));
    w.onCommand(ID_FROM_NNS);
    settle();
    EXPECT_TRUE(readAll(path).contains("[C]One [G]two"));
}

// Saving writes the view's chords into the file: C and G raised by two become D and A. The view
// then returns to zero with the zero item checked, since the file itself now carries the shift.
TEST_F(MainWindowTransposeTest, SaveTransposedWritesTheShownChords)
{
    const QString path = addSong("Tune.pro", "{title:Tune}\n[C]One [G]two\n");
    CMelvaneDlg &w = start();
    select("Tune");
    EXPECT_FALSE(w.isCommandEnabled(ID_SAVE_TRANSPOSED)) << "nothing to save untransposed";
    w.onCommand(9988);
    w.onCommand(ID_SAVE_TRANSPOSED);
    EXPECT_TRUE(readAll(path).contains("[D]One [A]two")) << readAll(path).toStdString();
    EXPECT_EQ(w.songView()->getTransposition(), 0);
    EXPECT_TRUE(w.action(9990)->isChecked());
}

// The Songs page command brings back a list hidden with ID_SONG_LIST, and the view keeps its +2.
TEST_F(MainWindowTransposeTest, SongsPageKeyShowsTheHiddenListKeepingTheTransposition)
{
    addSong("Tune.pro", "{title:Tune}\n[C]Words\n");
    CMelvaneDlg &w = start();
    select("Tune");
    w.onCommand(ID_SONG_LIST);
    w.onCommand(9988);
    ASSERT_EQ(w.songView()->getTransposition(), 2);
    w.onCommand(ID_PAGE_SONGS);
    settle();
    EXPECT_TRUE(w.isSongListShown());
    ASSERT_NE(w.songView()->currentSong(), nullptr);
    EXPECT_EQ(w.songView()->getTransposition(), 2);
}

// Setting the current index on row 1 with Select|Rows extends the selection to two rows. The view
// then shows B, and the capo must land in B's file, not in the first selected row's file.
TEST_F(MainWindowTransposeTest, CapoGoesOnTheShownSongOfASelection)
{
    const QString first = addSong("A.pro", "{title:A}\n[C]One\n");
    const QString shown = addSong("B.pro", "{title:B}\n[G]Two\n");
    CMelvaneDlg &w = start();
    select("A");
    QTableView *list = w.songList()->listView();
    list->selectionModel()->setCurrentIndex(list->model()->index(1, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    settle();
    ASSERT_EQ(w.songView()->currentSong()->getTitle(), "B");
    w.onCommand(ID_CAPO_NONE + 2);
    EXPECT_TRUE(readAll(shown).contains("{Capo: 2}")) << readAll(shown).toStdString();
    EXPECT_FALSE(readAll(first).toLower().contains("capo")) << "the first selected row is not the song shown";
    EXPECT_TRUE(w.action(ID_CAPO_NONE + 2)->isChecked());
}
