/*
 * Exercises the playlist pane over a temporary song folder that holds five songs and a playlist
 * file Gig.lst. Each test writes the playlist's entry lines through openPane, which rescans the
 * collection and builds a new pane on that playlist. The test then drives the pane by selecting
 * rows, pressing keys, running commands or building menus and drag data. Results are read back
 * through the model's cells, the playlist's entry titles, the saved file text, emitted signals and
 * the recording prompt. The recording prompt also supplies scripted answers to the pane's
 * questions.
 */
#include "CommandIds.h"
#include "collection/Songs.h"
#include "platform/UserPrompt.h"
#include "playlists/PlayList.h"
#include "render/ColorRef.h"
#include "settings/Options.h"
#include "support/TestHome.h"
#include "ui/playlists/PlayListCommands.h"
#include "ui/playlists/PlayListDlg.h"
#include "ui/SongListModel.h"
#include "ui/playlists/PlayListModel.h"
#include "ui/playlists/PlayListView.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <memory>

namespace {

// Builds the bytes of a song file with title, subtitle and key directives, an optional time
// directive and one lyric line carrying a chord in the key, all ending in CRLF. For example,
// ("Alpha", "One", "G", "3:00") gives "{title: Alpha}", "{subtitle: One}", "{key: G}", "{time:
// 3:00}" and "[G]la la".
QByteArray songText(const QString &title, const QString &subtitle, const QString &key, const QString &time)
{
    QString text = QStringLiteral("{title: %1}\r\n{subtitle: %2}\r\n{key: %3}\r\n").arg(title, subtitle, key);
    // An empty time leaves out the directive entirely, so only Alpha and Bravo have a duration.
    // The combo's total-time text depends on this.
    if (!time.isEmpty())
        text += QStringLiteral("{time: %1}\r\n").arg(time);
    return (text + QStringLiteral("[%1]la la\r\n").arg(key)).toUtf8();
}

} // namespace

class PlayListDlgTest : public HomeTest
{
protected:
    PlayListDlgTest()
    {
        // The songs folder lives under the test home and must exist before the song files are
        // written into it.
        options.sourcedir = home.filePath("Songs");
        QDir().mkpath(options.sourcedir);
        home.writeFile("Songs/Alpha.pro", songText("Alpha", "One", "G", "3:00"));
        home.writeFile("Songs/Bravo.pro", songText("Bravo", "Two", "C", "3:00"));
        home.writeFile("Songs/Charlie.pro", songText("Charlie", "Three", "Am", ""));
        home.writeFile("Songs/Delta.pro", songText("Delta", "Four", "E", ""));
        home.writeFile("Songs/Echo.pro", songText("Echo", "Five", "D", ""));
        // Makes the pane open the playlist named Gig. The combo test checks that opening the pane
        // leaves this option unchanged.
        options.curplaylist = "Gig";
    }

    // The playlist file "Gig.lst" with these entry lines, then the pane on it.
    CPlayListDlg &openPane(const QStringList &lines)
    {
        // The file's first line is the playlist name, followed by one entry per line, each ending
        // in CRLF. Every fileText expectation compares against this same layout.
        home.writeFile("Songs/Gig.lst", ("Gig\r\n" + lines.join("\r\n") + "\r\n").toUtf8());
        // The rescan must come before the pane is built so the collection knows the freshly
        // written Gig.lst.
        songs.refresh();
        // Assigning a new pane destroys the previous one, so each case in a loop starts from a
        // fresh pane on a fresh file.
        pane = std::make_unique<CPlayListDlg>(songs, options);
        pane->resize(500, 300);
        pane->refresh();
        return *pane;
    }

    // Reads the display text, so it includes numbering and the marks shown for missing songs.
    QString cell(int row, int column) const
    {
        return pane->model()->index(row, column).data().toString();
    }

    // Reads titles from the playlist object itself, not the model, so they carry no numbers or
    // marks. If no playlist is open, the result is an empty list.
    QStringList titles() const
    {
        QStringList result;
        CPlayList *playlist = pane->currentPlaylist();
        for (int i = 0; playlist && i < playlist->entryCount(); ++i)
            result.append(playlist->getEntry(i).getTitle());
        return result;
    }

    // Returns an empty string when the file cannot be opened, for example after a delete.
    QString fileText() const
    {
        QFile file(home.filePath("Songs/Gig.lst"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Five entries in alphabetical order, so rows 0 to 4 are Alpha to Echo. The multi-row tests
    // use these indexes.
    const QStringList five{"Alpha - One", "Bravo - Two", "Charlie - Three", "Delta - Four", "Echo - Five"};
    RecordingUserPrompt prompt;
    // Members are initialised in declaration order, so options exists before songs is built on it.
    COptions options;
    CSongs songs{options};
    // Declared last, so the pane is destroyed before the songs and options it was built on.
    std::unique_ptr<CPlayListDlg> pane;
};

TEST_F(PlayListDlgTest, NumbersTheSongsButNotTheNotes)
{
    options.numberSongsInPlaylist = 1;
    // Notes start with '#' and percent-encode their text, so "#Tune%20down" shows as "Tune down".
    // Song numbering counts songs only, which makes Bravo number 2 even though it sits in row 3.
    openPane({"Alpha - One", "#Tune%20down", "Bravo - Two", "Charlie - Three"});
    ASSERT_EQ(pane->model()->rowCount(), 4);
    EXPECT_EQ(cell(0, CPlayListModel::Title), "1 Alpha");
    EXPECT_EQ(cell(1, CPlayListModel::Title), "Tune down");
    EXPECT_EQ(cell(2, CPlayListModel::Title), "2 Bravo");
    EXPECT_EQ(cell(3, CPlayListModel::Title), "3 Charlie");
    EXPECT_EQ(cell(0, CPlayListModel::Key), "G");
    EXPECT_EQ(cell(0, CPlayListModel::Time), "3:00");
    // The note's title is drawn in the marked songs' colour.
    options.markedsongcolor = 0x0000FF;
    EXPECT_EQ(pane->model()->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), fromColorRef(0x0000FF));
}

// Alpha and Bravo each last 3:00, so the combo shows 6:00. When Gone is not in the folder, its
// duration is unknown and only the count of 2 is shown.
TEST_F(PlayListDlgTest, ComboShowsCountAndTotalTimeOnlyWhenEverySongHasOne)
{
    const struct
    {
        QStringList lines;
        const char *text;
    } cases[] = {
        {{"Alpha - One", "Bravo - Two"}, "Gig (2, 6:00)"},
        {{"Alpha - One", "Gone - Away"}, "Gig (2)"},
    };
    for (const auto &c : cases) {
        openPane(c.lines);
        EXPECT_EQ(pane->combo()->currentText(), c.text);
        EXPECT_EQ(options.curplaylist, "Gig");
    }
}

TEST_F(PlayListDlgTest, MissingSongShowsMarksAndItsSelectionAMessage)
{
    openPane({"Alpha - One", "Gone - Away"});
    // An entry whose song is missing keeps its title and subtitle text, with a '?' before the
    // title and after the subtitle.
    EXPECT_EQ(cell(1, CPlayListModel::Title), "?Gone");
    EXPECT_EQ(cell(1, CPlayListModel::Subtitle), "Away?");
    QSignalSpy selected(pane.get(), &CPlayListDlg::songSelected);
    pane->selectRow(1);
    ASSERT_EQ(selected.size(), 1);
    // The missing song is reported as index -1, and a single message names it.
    EXPECT_EQ(selected.first().at(0).toInt(), -1);
    ASSERT_EQ(prompt.texts.size(), 1);
    EXPECT_EQ(prompt.texts.first(), "The song Gone - Away could not be found. It may have been deleted.");
}

TEST_F(PlayListDlgTest, MovesStopAtTheEnds)
{
    const struct
    {
        int row;
        int target;
        QStringList order;
    } cases[] = {
        {0, -1, {"Alpha", "Bravo", "Charlie"}},
        {2, 3, {"Alpha", "Bravo", "Charlie"}},
        {0, INT_MAX, {"Bravo", "Charlie", "Alpha"}},
        {2, 0, {"Charlie", "Alpha", "Bravo"}},
        {1, 2, {"Alpha", "Charlie", "Bravo"}},
    };
    for (const auto &c : cases) {
        openPane({"Alpha - One", "Bravo - Two", "Charlie - Three"});
        pane->selectRow(c.row);
        pane->moveSelectedTo(c.target);
        EXPECT_EQ(titles(), c.order) << c.row << " to " << c.target;
        // Saved at once, and the moved entry stays selected.
        EXPECT_TRUE(fileText().startsWith("Gig\r\n" + c.order.first() + " - "));
        // The selected row's title must be the entry at the clamped target. For example, row 0 to
        // INT_MAX clamps to 2, and order[2] is "Alpha".
        EXPECT_EQ(cell(pane->selectedRow(), 0), c.order.value(std::clamp(c.target, 0, 2)));
    }
}

TEST_F(PlayListDlgTest, RemovingRowsOneAndThreeOfFiveRemovesThoseEntries)
{
    openPane(five);
    QItemSelection selection;
    for (int row : {1, 3})
        selection.select(pane->model()->index(row, 0), pane->model()->index(row, 3));
    pane->listView()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    pane->removeSelected();
    EXPECT_EQ(titles(), QStringList({"Alpha", "Charlie", "Echo"}));
    // The removal is written to the file straight away.
    EXPECT_EQ(fileText(), "Gig\r\nAlpha - One\r\nCharlie - Three\r\nEcho - Five\r\n");
}

TEST_F(PlayListDlgTest, EntryKeyTransposesTheSongAndFollowsTheView)
{
    // The "[A]" suffix gives the entry its own key, which differs from Alpha's written key G.
    openPane({"Alpha - One [A]", "Bravo - Two"});
    EXPECT_EQ(cell(0, CPlayListModel::Key), "A");
    // The entry's own key shows with text and background exchanged.
    const QModelIndex key = pane->model()->index(0, CPlayListModel::Key);
    EXPECT_EQ(key.data(Qt::BackgroundRole).value<QColor>(), fromColorRef(options.textfont.fgcolor));
    EXPECT_EQ(key.data(Qt::ForegroundRole).value<QColor>(), fromColorRef(options.textfont.bgcolor));

    QSignalSpy selected(pane.get(), &CPlayListDlg::songSelected);
    QSignalSpy transposed(pane.get(), &CPlayListDlg::setTranspose);
    // Selecting Bravo first shows that an entry without a key of its own emits no transposition.
    pane->selectRow(1);
    pane->selectRow(0);
    ASSERT_EQ(selected.size(), 2);
    EXPECT_EQ(selected.last().at(0).toInt(), songs.indexOfTitleSubtitle("Alpha", "One"));
    ASSERT_EQ(transposed.size(), 1) << "only the entry with a key of its own transposes";
    // A is two semitones above G, so the transposition emitted is 2.
    EXPECT_EQ(transposed.first().at(0).toInt(), 2);

    // Transposed back to the song's own key: the entry forgets its key.
    pane->setEntryKeyFromView("G");
    EXPECT_EQ(pane->currentPlaylist()->getEntry(0).playlistKey(), "");
    EXPECT_TRUE(fileText().contains("\r\nAlpha - One\r\n"));
    EXPECT_EQ(cell(0, CPlayListModel::Key), "G");
    // With no entry key, the cell goes back to the normal background.
    EXPECT_EQ(key.data(Qt::BackgroundRole).value<QColor>(), fromColorRef(options.textfont.bgcolor));
    // To another key: stored and saved.
    pane->setEntryKeyFromView("Bb");
    EXPECT_EQ(pane->currentPlaylist()->getEntry(0).playlistKey(), "Bb");
    // A key different from the song's is kept on the entry and saved as " [Bb]" after the line.
    EXPECT_TRUE(fileText().contains("\r\nAlpha - One [Bb]\r\n"));
    EXPECT_EQ(cell(0, CPlayListModel::Key), "Bb");
}

TEST_F(PlayListDlgTest, NoteSelectionReportsTheEntry)
{
    openPane({"Alpha - One", "#Capo%202"});
    QSignalSpy note(pane.get(), &CPlayListDlg::playlistItemSelected);
    // Selecting a note reports its row through a separate signal, here row 1.
    pane->selectRow(1);
    ASSERT_EQ(note.size(), 1);
    EXPECT_EQ(note.first().at(0).toInt(), 1);
}

TEST_F(PlayListDlgTest, CtrlArrowsMoveTheSelectedEntry)
{
    const struct
    {
        Qt::Key key;
        int row;
        QStringList order;
    } cases[] = {
        {Qt::Key_Up, 1, {"Bravo", "Alpha", "Charlie"}},
        {Qt::Key_Up, 0, {"Alpha", "Bravo", "Charlie"}},
        {Qt::Key_Down, 2, {"Alpha", "Bravo", "Charlie"}},
        {Qt::Key_Down, 0, {"Bravo", "Alpha", "Charlie"}},
        {Qt::Key_Home, 2, {"Charlie", "Alpha", "Bravo"}},
        {Qt::Key_End, 0, {"Bravo", "Charlie", "Alpha"}},
    };
    for (const auto &c : cases) {
        openPane({"Alpha - One", "Bravo - Two", "Charlie - Three"});
        pane->selectRow(c.row);
        QTest::keyClick(pane->listView(), c.key, Qt::ControlModifier);
        EXPECT_EQ(titles(), c.order) << c.row;
    }
}

TEST_F(PlayListDlgTest, MenuGreysWhatTheSelectionDoesNotAllow)
{
    // The note in the middle allows testing commands that need a song.
    openPane({"Alpha - One", "#Break", "Bravo - Two"});
    CPlayListCommands &commands = *pane->commands();
    pane->listView()->clearSelection();
    EXPECT_FALSE(commands.isEnabled(ID_PLAYLIST_REMOVE)) << "nothing selected";
    EXPECT_FALSE(commands.isEnabled(ID_PLAYLIST_UNDO_SORT)) << "no sort yet";
    pane->selectRow(0);
    // Row 0 cannot move up. The last row, checked below, cannot move down.
    EXPECT_FALSE(commands.isEnabled(ID_PLAYLIST_MOVE_UP));
    EXPECT_TRUE(commands.isEnabled(ID_PLAYLIST_MOVE_DOWN));
    pane->selectRow(1);
    EXPECT_FALSE(commands.isEnabled(ID_PLAYLIST_DUPLICATE_SONG)) << "a note";
    pane->selectRow(2);
    EXPECT_FALSE(commands.isEnabled(ID_PLAYLIST_MOVE_DOWN));
    std::unique_ptr<QMenu> menu(commands.createMenu());
    // Only a lower bound is checked, so more actions may be added without breaking this test.
    EXPECT_GE(menu->actions().size(), 17);
}

TEST_F(PlayListDlgTest, SortByKeyAndUndoRestoresTheOrder)
{
    // The written keys are E, G and C. Sorting by key gives Bravo (C), Delta (E), Alpha (G), and
    // the sorted order is saved at once.
    openPane({"Delta - Four", "Alpha - One", "Bravo - Two"});
    pane->commands()->run(ID_PLAYLIST_SORT_KEY);
    EXPECT_EQ(titles(), QStringList({"Bravo", "Delta", "Alpha"}));
    EXPECT_TRUE(fileText().startsWith("Gig\r\nBravo - Two\r\n"));
    ASSERT_TRUE(pane->commands()->isEnabled(ID_PLAYLIST_UNDO_SORT));
    // Undo restores the order from before the sort and saves it.
    pane->commands()->run(ID_PLAYLIST_UNDO_SORT);
    EXPECT_EQ(titles(), QStringList({"Delta", "Alpha", "Bravo"}));
    EXPECT_EQ(fileText(), "Gig\r\nDelta - Four\r\nAlpha - One\r\nBravo - Two\r\n");
}

TEST_F(PlayListDlgTest, DuplicateSongAndNoteAreAppendedAndSaved)
{
    openPane({"Alpha - One [A]", "Bravo - Two"});
    pane->selectRow(0);
    // The duplicate is appended at the end and keeps the entry's own key, " [A]".
    pane->commands()->run(ID_PLAYLIST_DUPLICATE_SONG);
    pane->commands()->addNote("Tune 100% down");
    // The note's '%' is written as "%25" in the file, and the model shows it decoded.
    EXPECT_EQ(fileText().toStdString(), "Gig\r\nAlpha - One [A]\r\nBravo - Two\r\nAlpha - One [A]\r\n#Tune 100%25 down\r\n");
    EXPECT_EQ(cell(3, CPlayListModel::Title), "Tune 100% down");
}

TEST_F(PlayListDlgTest, RenameWritesTheNewFileAndKeepsTheOld)
{
    openPane({"Alpha - One"});
    // The new name is written to Wedding.lst with "Wedding" as its first line. Gig.lst stays as it
    // was, and the current-playlist option and the combo follow the new name.
    pane->commands()->renamePlaylist("Wedding");
    EXPECT_EQ(options.curplaylist, "Wedding");
    EXPECT_EQ(pane->combo()->currentText(), "Wedding (1, 3:00)");
    EXPECT_EQ(fileText(), "Gig\r\nAlpha - One\r\n");
    QFile renamed(home.filePath("Songs/Wedding.lst"));
    ASSERT_TRUE(renamed.open(QIODevice::ReadOnly));
    EXPECT_EQ(renamed.readAll(), "Wedding\r\nAlpha - One\r\n");
}

TEST_F(PlayListDlgTest, DeleteAsksWithThePathAndCancelKeepsThePlaylist)
{
    openPane({"Alpha - One"});
    // Answers are taken in order. The first delete is cancelled and the second is confirmed.
    prompt.answers = {UserPrompt::Answer::Cancel, UserPrompt::Answer::Ok};
    pane->commands()->deletePlaylist();
    ASSERT_EQ(prompt.texts.size(), 1);
    // The question names the playlist and its full file path.
    EXPECT_EQ(prompt.texts.first(), "The playlist Gig will be removed.\nFile: " + home.filePath("Songs/Gig.lst") +
                                        "\nThis operation cannot be undone.");
    EXPECT_TRUE(QFile::exists(home.filePath("Songs/Gig.lst")));
    pane->commands()->deletePlaylist();
    EXPECT_FALSE(QFile::exists(home.filePath("Songs/Gig.lst")));
    // After deletion no playlist is open and the model is empty.
    EXPECT_EQ(pane->currentPlaylist(), nullptr);
    EXPECT_EQ(pane->model()->rowCount(), 0);
}

TEST_F(PlayListDlgTest, MarksAreMirroredToTheCollectionAndNotSaved)
{
    openPane({"Alpha - One", "Bravo - Two"});
    pane->selectRow(0);
    // Marking the current entry marks its song in the collection and moves the selection to the
    // next row.
    pane->markCurrent();
    EXPECT_TRUE(songs.getSong(songs.indexOfTitleSubtitle("Alpha", "One")).isMarked());
    EXPECT_EQ(pane->selectedRow(), 1);
    // markAll toggles. The first call marks every song, including Bravo, and the second clears the
    // marks again.
    pane->markAll();
    EXPECT_TRUE(songs.getSong(songs.indexOfTitleSubtitle("Bravo", "Two")).isMarked());
    pane->markAll();
    EXPECT_FALSE(songs.getSong(songs.indexOfTitleSubtitle("Alpha", "One")).isMarked());
    // Marks live only in the collection and never change the playlist file.
    EXPECT_EQ(fileText(), "Gig\r\nAlpha - One\r\nBravo - Two\r\n");
}

// A picture of the pane for a person to look at, not checked here:
//   MELVANE_SCREENSHOTS=/some/folder melvane_ui_tests --gtest_also_run_disabled_tests
//       --gtest_filter='*PlayListDlgTest.DISABLED_Screenshot*'
TEST_F(PlayListDlgTest, DISABLED_Screenshot)
{
    // MELVANE_CORPUS is a build-time path to a folder of sample songs. Four of them are copied
    // into the test home.
    const QString corpus = QStringLiteral(MELVANE_CORPUS "/bluegrass/");
    for (const char *name : {"acrosstheplains.pro", "alabamagals.pro", "airdanser.pro", "acadianatwostep.pro"})
        QFile::copy(corpus + name, home.filePath(QStringLiteral("Songs/") + name));
    options.numberSongsInPlaylist = 1;
    options.markedsongcolor = 0x0000C0;
    songs.refresh();
    QStringList lines;
    const QStringList own{"Alpha", "Bravo", "Charlie", "Delta", "Echo"};
    // Lists every corpus song that is not one of the fixture's five, as "Title - Subtitle" or just
    // the title when there is no subtitle.
    for (int i = 0; i < songs.getCount(); ++i)
        if (!own.contains(songs.getSong(i).getTitle()))
            lines.append(songs.getSong(i).getSubtitle().isEmpty()
                             ? songs.getSong(i).getTitle()
                             : songs.getSong(i).getTitle() + " - " + songs.getSong(i).getSubtitle());
    // A note, an entry with its own key and a missing song are added so that each kind of row
    // appears in the picture.
    lines.insert(2, "#Retune%20to%20open%20D");
    lines.first() += " [A]";
    lines.append("Gone - Away");
    openPane(lines);
    pane->resize(520, 260);
    pane->show();
    pane->selectRow(1);
    // Lets the shown pane lay out and paint before it is grabbed.
    QApplication::processEvents();
    // Falls back to a folder under /tmp when the environment variable is not set.
    const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOTS", QStringLiteral("/tmp/melvane-screenshots"));
    QDir().mkpath(folder);
    pane->grab().save(QDir(folder).filePath("playlist-pane.png"));
}

TEST_F(PlayListDlgTest, DraggedRowsArriveInTheirOrderAtTheTarget)
{
    // Rows from both sides of the target used to arrive in the wrong order.
    // By index before the drag: Alpha 0, Bravo 1, Charlie 2, Delta 3, Echo 4.
    const struct
    {
        QList<int> rows;
        int target;
        QStringList order;
    } cases[] = {
        {{3, 4}, 0, {"Delta", "Echo", "Alpha", "Bravo", "Charlie"}},
        {{0, 2}, 5, {"Bravo", "Delta", "Echo", "Alpha", "Charlie"}},
        {{1, 4}, 3, {"Alpha", "Charlie", "Bravo", "Echo", "Delta"}},
        {{0}, 2, {"Bravo", "Alpha", "Charlie", "Delta", "Echo"}},
        {{2}, 2, {"Alpha", "Bravo", "Charlie", "Delta", "Echo"}},
    };
    for (const auto &c : cases) {
        openPane(five);
        QItemSelection selection;
        for (int row : c.rows)
            selection.select(pane->model()->index(row, 0), pane->model()->index(row, 3));
        pane->listView()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        pane->moveSelectedRowsTo(c.target);
        EXPECT_EQ(titles(), c.order) << c.rows.first() << " onto " << c.target;
        EXPECT_TRUE(fileText().startsWith("Gig\r\n" + c.order.first() + " - ")) << "saved at once";
    }
}

TEST_F(PlayListDlgTest, DropPlaceFollowsThePointer)
{
    openPane(five);
    // The pane must be shown so rows have real viewport positions.
    pane->show();
    QTableView *view = pane->listView();
    auto *list = pane->playListView();
    const int rowHeight = view->rowHeight(0);
    EXPECT_EQ(list->dropRow(QPoint(10, 0)), 0) << "above the first row's middle";
    EXPECT_EQ(list->dropRow(QPoint(10, view->rowViewportPosition(2) + 1)), 2);
    // The row 5 pixels below the pointer counts: near a row's bottom, the next.
    EXPECT_EQ(list->dropRow(QPoint(10, view->rowViewportPosition(3) - 2)), 3);
    // A point below every row gives 5, one past the last row, which means the end of the list.
    EXPECT_EQ(list->dropRow(QPoint(10, view->rowViewportPosition(4) + rowHeight + 20)), 5) << "below the rows: the end";
}

TEST_F(PlayListDlgTest, DragOutCarriesTheSongFilesAndTheMarker)
{
    openPane({"Alpha - One", "#Break", "Gone - Away", "Bravo - Two"});
    QModelIndexList rows;
    for (int row : {0, 1, 2, 3})
        rows.append(pane->model()->index(row, 0));
    // All four rows are dragged: a song, a note, a missing song and another song.
    std::unique_ptr<QMimeData> data(pane->model()->mimeData(rows));
    ASSERT_TRUE(data);
    // Only the songs that are there travel as files; notes and gone songs have none.
    const QList<QUrl> urls = data->urls();
    ASSERT_EQ(urls.size(), 2);
    EXPECT_EQ(urls[0].toLocalFile(), home.filePath("Songs/Alpha.pro"));
    EXPECT_EQ(urls[1].toLocalFile(), home.filePath("Songs/Bravo.pro"));
    // The marker is a single byte of value 1, under the song list's drag-marker type.
    EXPECT_EQ(data->data(QString::fromLatin1(CSongListModel::dragMarkerType)), QByteArray(1, '\1'));
    EXPECT_TRUE(data->hasFormat(QString::fromLatin1(CPlayListModel::rowsType)));
    // The rows themselves only ever go as a copy: a file manager may not move the song files.
    EXPECT_EQ(pane->model()->supportedDropActions(), Qt::CopyAction);
}

TEST_F(PlayListDlgTest, AddToPlaylistAndTagsActOnTheEntriesSongs)
{
    home.writeFile("Songs/Wedding.lst", "Wedding\r\nBravo - Two\r\n");
    home.writeFile("Songs/Charlie.pro", "{title: Charlie}\r\n{subtitle: Three}\r\n{tag: Slow}\r\n[Am]la\r\n");
    openPane({"Alpha - One", "#Break", "Bravo - Two", "Charlie - Three"});
    // The order of the two playlists in the collection is not fixed, so Wedding's index is found
    // by comparing it with the first playlist.
    const int wedding = songs.playlists().findByName("Wedding") == &songs.playlists().get(0) ? 0 : 1;
    CPlayListCommands &commands = *pane->commands();

    // The menu: the playlists, checked where the song is in; the tags likewise.
    pane->selectRow(2);
    std::unique_ptr<QMenu> menu(commands.createMenu());
    QMenu *playlists = nullptr;
    QMenu *tags = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->text() == "&Add to Playlist")
            playlists = action->menu();
        if (action->text() == "Ta&gs")
            tags = action->menu();
    }
    ASSERT_TRUE(playlists && tags);
    ASSERT_EQ(playlists->actions().size(), 2);
    EXPECT_TRUE(playlists->actions().at(wedding)->isChecked()) << "Bravo is in Wedding";
    // Charlie's rewritten file carries the only tag, Slow, so the tag menu holds Slow, a separator
    // and New Tag. Bravo does not have the tag, so Slow is unchecked.
    ASSERT_EQ(tags->actions().size(), 3) << "Slow, a separator, New Tag";
    EXPECT_FALSE(tags->actions().first()->isChecked());
    // A note has no song: neither sub-menu applies.
    pane->selectRow(1);
    menu.reset(commands.createMenu());
    for (QAction *action : menu->actions())
        if (action->menu() && action->text() != "&Mark")
            EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();

    // Rows 0 to 2 (a refill keeps only the first selected).
    const auto selectFirstThree = [this] {
        const QItemSelection rows(pane->model()->index(0, 0), pane->model()->index(2, 3));
        pane->listView()->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
    };
    selectFirstThree();
    // Rows 0 to 2 are Alpha, the note and Bravo. The two songs are appended after Wedding's
    // existing Bravo, so Bravo appears twice.
    commands.run(CPlayListCommands::firstPlaylistCommand + wedding);
    QFile file(home.filePath("Songs/Wedding.lst"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), "Wedding\r\nBravo - Two\r\nAlpha - One\r\nBravo - Two\r\n")
        << "the note is skipped; a song may be in a set list twice";

    // The tag goes on both songs, and off again; the file keeps its lines.
    selectFirstThree();
    // The first tag command is Slow. It toggles the tag on for both songs and writes it into their
    // files.
    commands.run(CPlayListCommands::firstTagCommand);
    EXPECT_TRUE(songs.findByTitleSubtitle("Alpha", "One")->hasTag("Slow"));
    EXPECT_TRUE(songs.findByTitleSubtitle("Bravo", "Two")->hasTag("Slow"));
    QFile alpha(home.filePath("Songs/Alpha.pro"));
    ASSERT_TRUE(alpha.open(QIODevice::ReadOnly));
    EXPECT_TRUE(alpha.readAll().contains("\r\n{tag: Slow}"));
    selectFirstThree();
    commands.run(CPlayListCommands::firstTagCommand);
    EXPECT_FALSE(songs.findByTitleSubtitle("Alpha", "One")->hasTag("Slow"));

    // A new tag: refused with a message when the file could not hold it.
    selectFirstThree();
    // A tag containing '}' would end the directive early, so it is refused and one message is
    // shown.
    EXPECT_FALSE(commands.addNewTag("Slow}x"));
    EXPECT_EQ(prompt.texts.size(), 1);
    EXPECT_FALSE(songs.findByTitleSubtitle("Alpha", "One")->hasTag("Slow}x"));
    EXPECT_TRUE(commands.addNewTag("Encore"));
    EXPECT_TRUE(songs.findByTitleSubtitle("Bravo", "Two")->hasTag("Encore"));
    // A newly added tag becomes the current song tag in the options.
    EXPECT_EQ(options.cursongtag, "Encore");
}

TEST_F(PlayListDlgTest, ExploreShowsThePlaylistFile)
{
    openPane({"Alpha - One"});
    QStringList shown;
    // The file-manager call is replaced so the test can record the path instead of opening
    // anything.
    pane->commands()->explore = [&shown](const QString &path) {
        shown.append(path);
        return true;
    };
    pane->commands()->run(ID_PLAYLIST_EXPLORE);
    EXPECT_EQ(shown, QStringList{home.filePath("Songs/Gig.lst")});
    pane->commands()->deletePlaylist();
    // With no playlist left there is no file to show, so the command is disabled.
    EXPECT_FALSE(pane->commands()->isEnabled(ID_PLAYLIST_EXPLORE)) << "no playlist left";
}

TEST_F(PlayListDlgTest, CtrlSpaceMarksAndCopyListsTheEntriesSongs)
{
    // The key column is shown and the time column hidden, which shapes the copied text below.
    options.showKeyColumn = 1;
    options.showTimeColumn = 0;
    openPane({"Alpha - One [A]", "#Break", "Gone - Away", "Bravo - Two"});
    pane->selectRow(0);
    QTest::keyClick(pane->listView(), Qt::Key_Space, Qt::ControlModifier);
    EXPECT_TRUE(songs.findByTitleSubtitle("Alpha", "One")->isMarked());
    EXPECT_EQ(pane->selectedRow(), 1) << "the selection moves on";
    // With Shift added, the test expects Bravo to be marked as well.
    QTest::keyClick(pane->listView(), Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(songs.findByTitleSubtitle("Bravo", "Two")->isMarked());

    pane->listView()->selectAll();
    // Only songs that exist are copied, each with its song's own key, so Alpha shows (G) and not
    // its entry key A. The note and the missing song are skipped.
    EXPECT_EQ(pane->selectionText(), "Alpha - One (G)\r\nBravo - Two (C)\r\n");
    // The entry keys are kept separately for printing: "A" for Alpha and "" for Bravo.
    EXPECT_EQ(pane->selectedEntryKeys(), QStringList({"A", ""})) << "the keys for printing";
    EXPECT_EQ(pane->getSelectedSongs().size(), 2);
}
