/*
 * Drives the song list of the real main window through its commands, keys and header clicks. It
 * checks what ends up on disk, in the song collection, in the list and in the song view. Each test
 * writes files with addSong, calls start() and picks a song with select. It then sends commands
 * through onCommand and calls settle, so queued selections arrive before it looks.
 * RecordingUserPrompt answers and records the confirmation boxes; once its answers run out, the
 * commands in these tests go ahead. Several tests check that the view never keeps a song the
 * list's rescans have destroyed.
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

// The song list in the main window: sorting, deleting, renaming, marks, refreshing.
using MainWindowSongListTest = MainWindowTest;

} // namespace

TEST_F(MainWindowSongListTest, SortCommandsFlipAndDatesStartWithTheNewest)
{
    const QDateTime now = QDateTime::currentDateTime();
    // The file times are set days apart so the date order differs from the title order: Bravo is 1
    // day old, Charlie 2 and Alpha 3.
    const struct {
        const char *title;
        int daysOld;
    } files[] = {{"Bravo", 1}, {"Alpha", 3}, {"Charlie", 2}};
    for (const auto &file : files) {
        // The file is opened read-write because QFileDevice::setFileTime works only on an open
        // file.
        QFile song(addSong(QString("%1.pro").arg(file.title), QByteArray("{title:") + file.title + "}\n"));
        ASSERT_TRUE(song.open(QIODevice::ReadWrite));
        song.setFileTime(now.addDays(-file.daysOld), QFileDevice::FileModificationTime);
    }
    CMelvaneDlg &w = start();
    const struct {
        int command;
        int sorttype;
        QStringList order;
    } steps[] = {
        {ID_SORT_DATE, 2, {"Bravo", "Charlie", "Alpha"}},
        {ID_SORT_DATE, 2, {"Alpha", "Charlie", "Bravo"}},
        {ID_SORT_TITLE, 0, {"Alpha", "Bravo", "Charlie"}},
        {ID_SORT_TITLE, 0, {"Charlie", "Bravo", "Alpha"}},
    };
    // Each sort command given twice reverses the order. The first date sort puts the newest first
    // (Bravo, Charlie, Alpha) and the second reverses that. options.sorttype records 2 for date
    // and 0 for title, and the command's action stays checked.
    for (const auto &step : steps) {
        w.onCommand(step.command);
        settle();
        EXPECT_EQ(options.sorttype, step.sorttype);
        EXPECT_EQ(listedTitles(), step.order);
        EXPECT_TRUE(w.action(step.command)->isChecked());
    }
    // Checking the title sort unchecks the date sort, so only one sort action is checked at a
    // time.
    EXPECT_FALSE(w.action(ID_SORT_DATE)->isChecked());
}

TEST_F(MainWindowSongListTest, DeleteAsksAndMovesToTheTrash)
{
    const QString kept = addSong("Kept.pro", "{title:Kept}\n");
    const QString gone = addSong("Gone.pro", "{title:Gone}\n");
    CMelvaneDlg &w = start();
    select("Gone");
    RecordingUserPrompt prompt;
    // The first delete uses up the Cancel answer; the second delete finds no answer left and goes
    // ahead.
    prompt.answers = {UserPrompt::Answer::Cancel};
    w.onCommand(ID_DELETE_SONGS);
    EXPECT_EQ(prompt.texts, QStringList{loadString(12) + "\nGone"});
    EXPECT_TRUE(QFile::exists(gone)) << "cancelled";

    select("Gone");
    w.onCommand(ID_DELETE_SONGS);
    settle();
    EXPECT_FALSE(QFile::exists(gone));
    EXPECT_TRUE(QFile::exists(kept));
    bool inTrash = false;
    // The trashed file may be renamed and may sit at any depth below home, so every Gone*.pro is
    // searched for one whose path contains Trash.
    for (QDirIterator it(home.path(), {"Gone*.pro"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();)
        inTrash = inTrash || it.next().contains("Trash");
    EXPECT_TRUE(inTrash);
    EXPECT_EQ(songs.getCount(), 1);
}

TEST_F(MainWindowSongListTest, RenameFilesCountsAsksAndRenames)
{
    addSong("one.pro", "{title:Alpha}\n");
    addSong("two.pro", "{title:Beta}\n");
    addSong("Gamma.pro", "{title:Gamma}\n");
    CMelvaneDlg &w = start();
    select("Gamma"); // one selected song stands for all listed
    RecordingUserPrompt prompt;
    w.onCommand(ID_RENAME_FILES);
    // There are two messages, the confirmation and the result. one.pro and two.pro are renamed
    // after their titles, while Gamma.pro already matches its title, hence 2.
    ASSERT_EQ(prompt.texts.size(), 2);
    EXPECT_TRUE(prompt.texts[0].startsWith("Will rename 2 files, e.g.\n")) << prompt.texts[0].toStdString();
    EXPECT_EQ(prompt.texts[1], "2 files renamed");
    EXPECT_TRUE(QFile::exists(options.sourcedir + "/Alpha.pro"));
    EXPECT_TRUE(QFile::exists(options.sourcedir + "/Beta.pro"));
    EXPECT_FALSE(QFile::exists(options.sourcedir + "/one.pro"));

    // On the second run every file name already matches its title, so only the result message
    // appears and it counts 0.
    prompt.texts.clear();
    select("Gamma");
    w.onCommand(ID_RENAME_FILES);
    EXPECT_EQ(prompt.texts, QStringList{"0 files renamed"}) << "nothing left to do";
}

TEST_F(MainWindowSongListTest, ChangeTitlesCancelledChangesNothing)
{
    addSong("Rain Song.pro", "{title:Old Name}\n");
    addSong("Other.pro", "{title:Other}\n");
    CMelvaneDlg &w = start();
    select("Other");
    RecordingUserPrompt prompt;
    prompt.answers = {UserPrompt::Answer::Cancel};
    // Only Rain Song.pro has a title that differs from its file name, so the count is 1; Cancel
    // leaves the file's bytes unchanged.
    w.onCommand(ID_RENAME_TITLES);
    ASSERT_EQ(prompt.texts.size(), 1);
    EXPECT_EQ(prompt.texts[0], "Will change 1 song titles, e.g.\nOld Name to Rain Song\nThis operation cannot be undone.");
    EXPECT_EQ(readAll(options.sourcedir + "/Rain Song.pro"), "{title:Old Name}\n");

    select("Other");
    w.onCommand(ID_RENAME_TITLES);
    // With no answer queued the change goes ahead, and the song can then be found under the title
    // taken from its file name.
    EXPECT_EQ(prompt.texts.last(), "1 song titles changed");
    EXPECT_NE(indexOf("Rain Song"), -1);
}

TEST_F(MainWindowSongListTest, RescanInsideTheListNeverLeavesTheViewOnADestroyedSong)
{
    addSong("Tune.pro", "{title:Tune}\n{time:2:00}\n[C]Words\n");
    addSong("Other.pro", "{title:Other}\n{time:1:30}\n");
    CMelvaneDlg &w = start();
    select("Tune");
    w.songList()->refresh(); // the pane's own rescan, as after a category move
    // Straight after the rescan, before any queued event runs, the view must hold either nothing
    // or one of the collection's current songs, never the address of a destroyed one.
    const CSong *shown = w.songView()->currentSong();
    bool alive = shown == nullptr;
    for (int i = 0; i < songs.getCount(); ++i)
        alive = alive || &songs.getSong(i) == shown;
    EXPECT_TRUE(alive);
    // Once the queued selection arrives, the view shows Tune again.
    settle();
    ASSERT_NE(w.songView()->currentSong(), nullptr);
    EXPECT_EQ(w.songView()->currentSong()->getTitle(), "Tune");

    // Two rows selected: the caption gains the list's summary.
    w.songList()->listView()->selectAll();
    settle();
    // The summary gives the count of selected songs and the sum of their times: 2:00 plus 1:30
    // gives 3:30.
    EXPECT_TRUE(w.windowTitle().endsWith(" - Ardentis Melvane (2, 3:30)")) << w.windowTitle().toStdString();
}

TEST_F(MainWindowSongListTest, ListCommandsReachTheSongList)
{
    addSong("Tune.pro", "{title:Tune}\n");
    addSong("Other.pro", "{title:Other}\n");
    CMelvaneDlg &w = start();
    select("Tune");
    // Marking goes to the selected song only, and copying puts its title on the clipboard.
    w.onCommand(ID_MARK_CURRENT);
    EXPECT_TRUE(songs.getSong(indexOf("Tune")).isMarked());
    EXPECT_FALSE(songs.getSong(indexOf("Other")).isMarked());
    w.onCommand(ID_EDIT_COPY);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("Tune"));
}

TEST_F(MainWindowSongListTest, RefreshFindsNewFilesAndKeepsTheSong)
{
    addSong("Tune.pro", "{title:Tune}\n");
    CMelvaneDlg &w = start();
    select("Tune");
    addSong("Later.pro", "{title:Later}\n");
    w.onCommand(ID_REFRESH);
    settle();
    // The refresh picks up Later.pro and reselects Tune, so the view keeps showing it.
    EXPECT_EQ(songs.getCount(), 2);
    ASSERT_NE(w.songView()->currentSong(), nullptr);
    EXPECT_EQ(w.songView()->currentSong()->getTitle(), "Tune");
}

TEST_F(MainWindowSongListTest, NextSongTurnsOverWithTheListHidden)
{
    addSong("A.pro", "{title:A}\n");
    addSong("B.pro", "{title:B}\n");
    CMelvaneDlg &w = start();
    select("A");
    // This hides the list; next and previous still follow its rows, stopping at either end.
    w.onCommand(ID_SONG_LIST);
    ASSERT_FALSE(w.isSongListShown());
    EXPECT_TRUE(w.isCommandEnabled(ID_NEXT_SONG));
    EXPECT_FALSE(w.isCommandEnabled(ID_PREVIOUS_SONG)) << "the first row has no predecessor";
    w.onCommand(ID_NEXT_SONG);
    settle();
    ASSERT_NE(w.songView()->currentSong(), nullptr);
    EXPECT_EQ(w.songView()->currentSong()->getTitle(), "B");
    EXPECT_FALSE(w.isCommandEnabled(ID_NEXT_SONG)) << "the last row";
    EXPECT_TRUE(w.isCommandEnabled(ID_PREVIOUS_SONG));
}

TEST_F(MainWindowSongListTest, AStoredCategoryThatIsGoneIsForgottenAtStart)
{
    addSong("Band/Tune.pro", "{title:Tune}\n");
    addSong("Loose.pro", "{title:Loose}\n");
    // A stored category with no folder on disk is cleared at start, so the songs of every category
    // are listed.
    options.cursongcategory = "Gone";
    CMelvaneDlg &w = start();
    EXPECT_EQ(listedTitles().size(), 2) << "every song is listed";
    EXPECT_EQ(options.cursongcategory, "");
    select("Loose");
    // Duplicating after the category was cleared must not recreate its folder; the copy becomes a
    // third song in the collection.
    w.songList()->commands().duplicateSong();
    EXPECT_FALSE(QDir(home.filePath("Songs/Gone")).exists()) << "the copy never revives the old category";
    EXPECT_EQ(songs.getCount(), 3);
}

TEST_F(MainWindowSongListTest, TheViewLetsGoBeforeThePaneRescans)
{
    addSong("Tune.pro", "{title:Tune}\n{capo:2}\n[C]Words\n");
    addSong("Other.pro", "{title:Other}\n[G]Words\n");
    CMelvaneDlg &w = start();
    select("Other");
    ASSERT_NE(w.songView()->currentSong(), nullptr);
    // A song made by the rescan may take a destroyed song's address; a view
    // still holding that address would take it for its own song.
    const CSong *heldDuringRescan = w.songView()->currentSong();
    // The slot runs during the rescanning signal and records what the view holds at that moment,
    // which must already be nullptr.
    QObject::connect(w.songList(), &CSongListDlg::rescanning, &w,
                     [&] { heldDuringRescan = w.songView()->currentSong(); });
    w.songList()->commands().onCommand(CSongListCommands::ModeCommand); // the mode button rescans inside the pane
    EXPECT_EQ(heldDuringRescan, nullptr);
    settle();
    ASSERT_NE(w.songView()->currentSong(), nullptr);
    EXPECT_EQ(w.songView()->currentSong()->getTitle(), "Other") << "the selection brings the song back";
}

TEST_F(MainWindowSongListTest, ACancelledDirectoryChoiceKeepsTheSongShown)
{
    addSong("Tune.pro", "{title:Tune}\n[C]Words\n");
    CMelvaneDlg &w = start();
    select("Tune");
    // Closing the modal chooser acts as a cancel, so the source folder and the shown song both
    // stay.
    QTimer::singleShot(0, [] {
        if (QWidget *chooser = QApplication::activeModalWidget())
            chooser->close();
    });
    w.onCommand(ID_OPEN_DIRECTORY);
    settle();
    EXPECT_EQ(options.sourcedir, home.filePath("Songs"));
    ASSERT_NE(w.songView()->currentSong(), nullptr);
    EXPECT_EQ(w.songView()->currentSong()->getTitle(), "Tune");
}

TEST_F(MainWindowSongListTest, CtrlSpaceInTheListMarksTheSong)
{
    addSong("A.pro", "{title:A}\n");
    addSong("B.pro", "{title:B}\n");
    CMelvaneDlg &w = start();
    select("A");
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.songList()->listView()->setFocus();
    // Ctrl+Space marks the current song and moves the selection to the next row; adding Shift
    // marks every listed song.
    QTest::keyClick(w.songList()->listView(), Qt::Key_Space, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(songs.getSong(indexOf("A")).isMarked());
    ASSERT_NE(w.songView()->currentSong(), nullptr);
    EXPECT_EQ(w.songView()->currentSong()->getTitle(), "B") << "the selection moves on";
    QTest::keyClick(w.songList()->listView(), Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(songs.getSong(indexOf("B")).isMarked()) << "all listed songs marked";
}

TEST_F(MainWindowSongListTest, DeletingMovesOnToTheSongThatStays)
{
    for (const char *title : {"A", "B", "C", "D", "E"})
        addSong(QString("%1.pro").arg(title), QString("{title:%1}\n").arg(title).toUtf8());
    CMelvaneDlg &w = start();
    ASSERT_EQ(listedTitles(), QStringList({"A", "B", "C", "D", "E"}));
    RecordingUserPrompt prompt;
    // Selects exactly the given rows, deletes them (no answer is queued, so the delete goes ahead)
    // and returns the title shown afterwards, or an empty string when the view holds nothing.
    auto shownAfterDeleting = [&](const QList<int> &rows) {
        QTableView *list = w.songList()->listView();
        list->clearSelection();
        for (int row : rows)
            list->selectionModel()->select(list->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        settle();
        w.onCommand(ID_DELETE_SONGS);
        settle();
        const CSong *shown = w.songView()->currentSong();
        return shown ? shown->getTitle() : QString();
    };
    // From A to E, deleting B and C shows D, the first row after them. From A, D, E, deleting E at
    // row 2 leaves D, its predecessor.
    EXPECT_EQ(shownAfterDeleting({1, 2}), "D") << "past both deleted rows";
    EXPECT_EQ(shownAfterDeleting({2}), "D") << "the last row goes: its predecessor stays";
    EXPECT_EQ(listedTitles(), QStringList({"A", "D"}));
}

TEST_F(MainWindowSongListTest, TheListShowsAndSortsByWhatACommandWrote)
{
    // After auto-scroll's Save or Set Key the list kept showing the old time
    // or key until a refresh, and sorted by the old values.
    addSong("A.pro", "{title:A}\n{key:C}\n{time:1:00}\n[C]Words\n");
    addSong("B.pro", "{title:B}\n{key:D}\n{time:2:00}\n[D]Words\n");
    addSong("C.pro", "{title:C}\n{key:E}\n{time:3:00}\n[E]Words\n");
    CMelvaneDlg &w = start();
    select("A");
    const QAbstractItemModel *model = w.songList()->listView()->model();
    // The list is sorted by time first, so the re-sort later on shows whether the list used the
    // new time.
    clickHeader(CSongListModel::TimeColumn);
    ASSERT_EQ(listOrder(), "A,B,C");

    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    // Records the watch's stop count before auto-scroll saves, so the test can check afterwards
    // that the save resumed the watch it paused.
    const int stops = w.songList()->directoryWatch().pendingStops();
    w.onCommand(ID_AUTO_SCROLL);
    ASSERT_NE(w.autoScrollWindow(), nullptr);
    // 245 seconds is shown in the list as 4:05.
    w.autoScrollWindow()->setTime(245);
    ASSERT_TRUE(w.autoScrollWindow()->saveTime());
    w.autoScrollWindow()->hide();
    settle();
    EXPECT_EQ(cell("A", CSongListModel::TimeColumn), "4:05");
    const QModelIndex timeOfA = model->index(int(listedTitles().indexOf("A")), CSongListModel::TimeColumn);
    bool redrawn = false;
    // Each recorded dataChanged carries its top-left and bottom-right indices; A's time cell must
    // fall inside one of these ranges for the view to redraw it.
    for (const QList<QVariant> &change : changed) {
        const QModelIndex first = change.at(0).toModelIndex();
        const QModelIndex last = change.at(1).toModelIndex();
        redrawn = redrawn || QItemSelectionRange(first, last).contains(timeOfA);
    }
    EXPECT_TRUE(redrawn) << "the list draws the new time";
    EXPECT_EQ(w.songList()->directoryWatch().pendingStops(), stops) << "the watch runs again";
    clickHeader(CSongListModel::TimeColumn);
    // The second click on the same header reverses the order to longest first: A at 4:05, then C
    // at 3:00, then B at 2:00.
    EXPECT_EQ(listOrder(), "A,C,B") << "longest first, by the new time";

    select("A");
    // The key dialog opens modally; this timer types F and accepts it from inside the dialog's
    // loop.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<CKeyDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->keyEdit()->setText("F");
        dialog->accept();
    });
    w.onCommand(ID_SET_KEY);
    settle();
    EXPECT_EQ(cell("A", CSongListModel::KeyColumn), "F");
    clickHeader(CSongListModel::KeyColumn);
    // Sorted by key, A's new F comes after B's D and C's E.
    EXPECT_EQ(listOrder(), "B,C,A");
}

TEST_F(MainWindowSongListTest, TimeSortSurvivesDeletingUntilASortCommand)
{
    // Deleting a song fell back from a Time column sort to the title order.
    addSong("A.pro", "{title:A}\n{key:E}\n{time:3:00}\n");
    addSong("B.pro", "{title:B}\n{key:C}\n{time:1:00}\n");
    addSong("C.pro", "{title:C}\n{key:F}\n{time:2:00}\n");
    addSong("D.pro", "{title:D}\n{key:D}\n{time:4:00}\n");
    CMelvaneDlg &w = start();
    clickHeader(CSongListModel::TimeColumn);
    // Two clicks sort by time with the longest first: D 4:00, A 3:00, C 2:00, B 1:00.
    clickHeader(CSongListModel::TimeColumn);
    ASSERT_EQ(listOrder(), "D,A,C,B");
    select("C");
    RecordingUserPrompt prompt;
    w.onCommand(ID_DELETE_SONGS);
    settle();
    // Deleting C keeps the time sort, and so does the refresh after it.
    EXPECT_EQ(listOrder(), "D,A,B");
    w.onCommand(ID_REFRESH);
    settle();
    EXPECT_EQ(listOrder(), "D,A,B");

    // A sort command replaces the header's sort. By key, C, D and E give B, D, A, and that order
    // also survives a refresh.
    w.onCommand(ID_SORT_KEY);
    EXPECT_EQ(listOrder(), "B,D,A");
    EXPECT_TRUE(w.action(ID_SORT_KEY)->isChecked());
    w.onCommand(ID_REFRESH);
    settle();
    EXPECT_EQ(listOrder(), "B,D,A");
}
