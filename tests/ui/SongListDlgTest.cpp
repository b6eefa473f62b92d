/*
 * Tests the song list pane against real song files written under the test home. Each test writes
 * ".pro" files into a Songs folder, where subfolders act as categories and "{tag: ...}" lines give
 * tags. It then builds a CSongListDlg over the fixture's CSongs collection and COptions. Checks
 * cover the filter combo, the listed rows, the selection, and what the pane writes back to the
 * options and to disk. The helpers read rows through the pane's model in display order, select
 * rows by title, and pick filter entries by their item data, so no test depends on the counts
 * shown in the combo texts. Header clicks and column widths need real geometry, so those tests
 * show the pane first.
 */
#include "collection/Songs.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"
#include "settings/Options.h"
#include "support/TestHome.h"
#include "ui/DirectoryWatch.h"
#include "ui/NewPlaylistDlg.h"
#include "ui/SongListCommands.h"
#include "ui/SongListDlg.h"
#include "ui/SongListModel.h"
#include "ui/SortedListCtrl.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTimer>
#include <QMenu>
#include <QMimeData>
#include <QAbstractItemModelTester>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// A song file: title, subtitle, key, time and tags as directives.
QByteArray songText(const QString &title, const QString &subtitle = {}, const QString &key = {},
                    const QString &time = {}, const QStringList &tags = {})
{
    // Every line ends in CRLF, and an empty argument drops its directive. For example, ("Bravo",
    // "Two", "C", "2:55") gives title, subtitle, key and time lines and no tag line; the closing
    // "[G]la la" line always follows.
    QString text = QStringLiteral("{title: %1}\r\n").arg(title);
    if (!subtitle.isEmpty())
        text += QStringLiteral("{subtitle: %1}\r\n").arg(subtitle);
    if (!key.isEmpty())
        text += QStringLiteral("{key: %1}\r\n").arg(key);
    if (!time.isEmpty())
        text += QStringLiteral("{time: %1}\r\n").arg(time);
    for (const QString &tag : tags)
        text += QStringLiteral("{tag: %1}\r\n").arg(tag);
    text += QStringLiteral("[G]la la\r\n");
    return text.toUtf8();
}

} // namespace

// Declaration order matters: options is built before songs, which is constructed from it. pane is
// declared last, so it is destroyed first, before the collection and options it was built from.
class SongListDlgTest : public HomeTest
{
protected:
    SongListDlgTest()
    {
        // Songs go one level down from the home, so "Songs/Rock/x.pro" is in category Rock and
        // "Songs/x.pro" is in no category.
        options.sourcedir = home.filePath("Songs");
        QDir().mkpath(options.sourcedir);
    }

    QString writeSong(const QString &relative, const QByteArray &text)
    {
        // Returns the full path that was written, which DateOrderIsTheCollectionOrder opens to set
        // the file time.
        return home.writeFile("Songs/" + relative, text);
    }

    // Four songs: two in Rock, one in Jazz, one unfiled; tags live and slow.
    void writeBand()
    {
        // The combo then reads All 4, Unfiled 1 (Delta), Jazz 1, Rock 2. Tag live is on Alpha and
        // Charlie and slow on Charlie only, which leaves Bravo and Delta without tags.
        writeSong("Rock/Alpha.pro", songText("Alpha", "One", "G", "3:10", {"live"}));
        writeSong("Rock/Bravo.pro", songText("Bravo", "Two", "C", "2:55"));
        writeSong("Jazz/Charlie.pro", songText("Charlie", "Three", "Am", "", {"live", "slow"}));
        writeSong("Delta.pro", songText("Delta", "Four", "E", "1:00"));
    }

    CSongListDlg &openPane()
    {
        // Assigning the unique_ptr destroys any earlier pane first, so each call starts from a
        // fresh pane over the same collection and options.
        pane = std::make_unique<CSongListDlg>(songs, options);
        pane->resize(600, 400);
        // refresh rescans the folder and fills the combo and the rows; the pane is still hidden
        // here.
        pane->refresh();
        return *pane;
    }

    QStringList comboTexts() const
    {
        QStringList texts;
        for (int i = 0; i < pane->filterCombo()->count(); ++i)
            texts.append(pane->filterCombo()->itemText(i));
        return texts;
    }

    QStringList listedTitles() const
    {
        QStringList titles;
        // Rows are read through the model, so the titles come in the displayed sort order, not the
        // collection order.
        for (int row = 0; row < pane->model()->rowCount(); ++row)
            titles.append(pane->model()->song(row).getTitle());
        return titles;
    }

    // Gives -1 when the title is not listed, because indexOf returns -1 on no match.
    int rowOf(const QString &title) const { return int(listedTitles().indexOf(title)); }

    void selectTitles(const QStringList &titles)
    {
        QItemSelection selection;
        for (const QString &title : titles) {
            const int row = rowOf(title);
            EXPECT_GE(row, 0) << title.toStdString();
            // Each row is selected across columns 0 to 3. A title that is not listed fails the
            // EXPECT, and its invalid index adds nothing.
            selection.select(pane->model()->index(row, 0), pane->model()->index(row, 3));
        }
        // ClearAndSelect replaces any earlier selection, so a call selects exactly the given
        // titles.
        pane->listView()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }

    QString selectedTitle() const
    {
        const int row = pane->sortedList()->firstSelectedRow();
        // Gives an empty string when nothing is selected.
        return row < 0 ? QString() : pane->model()->song(row).getTitle();
    }

    void chooseFilter(const QString &name)
    {
        // Entries are found by item data, which is the bare category or tag name, because the
        // shown text carries a count such as "Rock (2)".
        const int index = pane->filterCombo()->findData(name);
        // A failed ASSERT here returns only from this helper, and the calling test goes on.
        ASSERT_GE(index, 0) << name.toStdString();
        pane->filterCombo()->setCurrentIndex(index);
    }

    // Clicks a column header of the shown pane.
    void clickHeader(int column)
    {
        QHeaderView *header = pane->listView()->horizontalHeader();
        // The point is the middle of the section in header viewport coordinates, so the pane has
        // to be shown for the section positions to be real.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                                 header->height() / 2));
    }

    COptions options;
    CSongs songs{options};
    std::unique_ptr<CSongListDlg> pane;
};

TEST_F(SongListDlgTest, CategoryComboCountsAndFilters)
{
    writeBand();
    openPane();
    // All Songs and Unfiled lead the list, and the categories follow in name order, each with its
    // song count.
    EXPECT_EQ(comboTexts(), QStringList({"- All Songs - (4)", "- Unfiled - (1)", "Jazz (1)", "Rock (2)"}));
    EXPECT_EQ(pane->filterCombo()->currentIndex(), 0);
    EXPECT_EQ(pane->model()->rowCount(), 4);

    chooseFilter("Rock");
    EXPECT_EQ(listedTitles(), QStringList({"Alpha", "Bravo"}));
    EXPECT_EQ(options.cursongcategory, "Rock");
    // This entry lists only Delta, the one song directly in the Songs folder.
    chooseFilter(loadString(32873));
    EXPECT_EQ(listedTitles(), QStringList{"Delta"});
    // Index 0, All Songs, stores an empty category rather than its own text.
    pane->filterCombo()->setCurrentIndex(0);
    EXPECT_EQ(options.cursongcategory, "");
    EXPECT_EQ(pane->model()->rowCount(), 4);

    // The filter is kept across a rescan, matched without regard to case.
    options.cursongcategory = "jAZZ";
    pane->refresh();
    EXPECT_EQ(pane->filterCombo()->currentText(), "Jazz (1)");
    EXPECT_EQ(listedTitles(), QStringList{"Charlie"});

    // With countsongs off, the same entries show without counts.
    options.countsongs = 0;
    pane->refresh();
    EXPECT_EQ(comboTexts(), QStringList({"- All Songs -", "- Unfiled -", "Jazz", "Rock"}));
}

TEST_F(SongListDlgTest, UnfiledEntryOnlyBesideCategories)
{
    struct Case {
        QStringList files;
        QStringList combo;
    } cases[] = {
        {{"Rock/A.pro", "B.pro"}, {"- All Songs - (2)", "- Unfiled - (1)", "Rock (1)"}},
        {{"Rock/A.pro", "Jazz/B.pro"}, {"- All Songs - (2)", "Jazz (1)", "Rock (1)"}},
        {{"A.pro", "B.pro"}, {"- All Songs - (2)"}},
        {{}, {"- All Songs - (0)"}},
    };
    for (const Case &c : cases) {
        // Each case starts from an empty Songs folder and a new pane, so no files are left over
        // from the case before.
        QDir(options.sourcedir).removeRecursively();
        QDir().mkpath(options.sourcedir);
        for (const QString &file : c.files)
            writeSong(file, songText(QFileInfo(file).baseName()));
        openPane();
        EXPECT_EQ(comboTexts(), c.combo) << c.files.join(',').toStdString();
    }
}

TEST_F(SongListDlgTest, TagModeListsTagsAndSongsWithoutTags)
{
    writeBand();
    openPane();
    QSignalSpy selected(pane.get(), &CSongListDlg::songSelected);
    QTest::mouseClick(pane->modeButton(), Qt::LeftButton);
    EXPECT_TRUE(pane->tagMode());
    EXPECT_EQ(pane->modeButton()->text(), "Tags");
    // Tags are in name order with counts, and the entry for songs without tags comes last with no
    // count.
    EXPECT_EQ(comboTexts(), QStringList({"live (2)", "slow (1)", "- Songs w/o Tags -"}));
    // No tag chosen yet: the songs without tags.
    EXPECT_EQ(pane->filterCombo()->currentIndex(), 2);
    // Bravo and Delta are the two songs of writeBand without any tag line.
    EXPECT_EQ(listedTitles(), QStringList({"Bravo", "Delta"}));

    chooseFilter("live");
    EXPECT_EQ(listedTitles(), QStringList({"Alpha", "Charlie"}));
    EXPECT_EQ(options.cursongtag, "live");
    // Changing the filter reselects a row and emits songSelected.
    EXPECT_FALSE(selected.isEmpty());

    // Leaving tag mode forgets the tag.
    QTest::mouseClick(pane->modeButton(), Qt::LeftButton);
    EXPECT_FALSE(pane->tagMode());
    EXPECT_EQ(options.cursongtag, "");
    EXPECT_EQ(pane->modeButton()->text(), "Categories");

    // A stored tag opens the pane in tag mode.
    options.cursongtag = "SLOW";
    // A second pane over the same options: the stored "SLOW" matches the tag "slow" without regard
    // to case.
    CSongListDlg second(songs, options);
    second.refresh();
    EXPECT_TRUE(second.tagMode());
    EXPECT_EQ(second.filterCombo()->currentText(), "slow (1)");
}

TEST_F(SongListDlgTest, EmptyCollectionSelectsNothing)
{
    pane = std::make_unique<CSongListDlg>(songs, options);
    QSignalSpy selected(pane.get(), &CSongListDlg::songSelected);
    pane->refresh();
    EXPECT_EQ(pane->model()->rowCount(), 0);
    EXPECT_EQ(pane->getSelectedSong(), nullptr);
    EXPECT_TRUE(selected.isEmpty());
    // Both directions answer false on an empty list, and selecting a neighbour changes nothing.
    EXPECT_FALSE(pane->canSelectNeighbour(true));
    EXPECT_FALSE(pane->selectNeighbour(false));
}

TEST_F(SongListDlgTest, SelectsTheCurrentSongOrTheFirstRow)
{
    writeBand();
    options.cursongpath = home.filePath("Songs/ROCK/bravo.pro"); // case ignored
    pane = std::make_unique<CSongListDlg>(songs, options);
    QSignalSpy selected(pane.get(), &CSongListDlg::songSelected);
    pane->refresh();
    EXPECT_EQ(selectedTitle(), "Bravo");
    ASSERT_EQ(selected.size(), 1);
    // The first signal argument is an index into songs, not a row of the list.
    EXPECT_EQ(songs.getSong(selected.first().at(0).toInt()).getTitle(), "Bravo");
    EXPECT_EQ(selected.first().at(1).toInt(), 0); // the pane is not shown

    // The current song outside the filter: the first row.
    chooseFilter("Jazz");
    EXPECT_EQ(selectedTitle(), "Charlie");
    // Selecting the first row also stores that song's path as the current song.
    EXPECT_EQ(options.cursongpath, home.filePath("Songs/Jazz/Charlie.pro"));
}

TEST_F(SongListDlgTest, SortSettingsOrderTheRows)
{
    writeSong("a.pro", songText("Mango", "zeta", "D"));
    writeSong("b.pro", songText("apple", "Beta", "Bb"));
    writeSong("c.pro", songText("Cherry", "alpha", "A"));
    struct Case {
        int sorttype;
        int sortreverse;
        QStringList titles;
    } cases[] = {
        {0, 0, {"apple", "Cherry", "Mango"}},
        {0, 1, {"Mango", "Cherry", "apple"}},
        {1, 0, {"Cherry", "apple", "Mango"}},
        {3, 0, {"Cherry", "apple", "Mango"}},
        {3, 1, {"Mango", "apple", "Cherry"}},
    };
    openPane();
    for (const Case &c : cases) {
        options.sorttype = c.sorttype;
        options.sortreverse = c.sortreverse;
        // fillSongList rebuilds the rows from the collection without rescanning the folder.
        pane->fillSongList();
        EXPECT_EQ(listedTitles(), c.titles) << c.sorttype << "/" << c.sortreverse;
    }
}

TEST_F(SongListDlgTest, ArticlesAreIgnoredOnlyWhenAsked)
{
    for (const char *title : {"The Zebra", "apple", "Banana", "A Cat"})
        writeSong(QString(title) + ".pro", songText(title));
    openPane();
    // Without ignoreAThe, "A Cat" comes before "apple" because the space after "A" sorts before
    // "p".
    EXPECT_EQ(listedTitles(), QStringList({"A Cat", "apple", "Banana", "The Zebra"}));
    options.ignoreAThe = 1;
    pane->fillSongList();
    // With ignoreAThe the sort keys become Cat and Zebra, so "A Cat" moves between Banana and "The
    // Zebra".
    EXPECT_EQ(listedTitles(), QStringList({"apple", "Banana", "A Cat", "The Zebra"}));
}

// Songs from other programs say where they sort ("{meta: sorttitle Boxer,
// The}"); the list sorted them by their title alone.
TEST_F(SongListDlgTest, TitlesSortByTheirSortTitle)
{
    writeSong("Boxer.pro", "{title: The Boxer}\n{meta: sorttitle Boxer, The}");
    writeSong("Apple.pro", "{meta: title Apple}");
    writeSong("Cat.pro", "{title: Cat}\n{sorttitle: Aardvark}");
    openPane();
    // Cat sorts by "Aardvark", Apple by its title, and "The Boxer" by "Boxer, The".
    EXPECT_EQ(listedTitles(), QStringList({"Cat", "Apple", "The Boxer"}));
}

TEST_F(SongListDlgTest, ModelKeepsQtsRulesThroughFillsAndSorts)
{
    writeBand();
    pane = std::make_unique<CSongListDlg>(songs, options);
    // The tester is attached before the first fill, so every signal of the fill and of each sort
    // is checked. Fatal mode stops the run on the first broken rule.
    QAbstractItemModelTester tester(pane->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    pane->refresh();
    selectTitles({"Bravo", "Delta"});
    for (int column : {1, 2, 3, 2, 0}) {
        // Setting sortColumn alone changes nothing until sortByStoredColumn sorts by it.
        pane->sortedList()->sortColumn = column;
        pane->sortedList()->sortByStoredColumn();
        // The selection stays with its songs.
        QStringList selected;
        for (const CSong *song : pane->getSelectedSongs())
            selected.append(song->getTitle());
        selected.sort();
        EXPECT_EQ(selected, QStringList({"Bravo", "Delta"})) << column;
    }
    chooseFilter("Rock");
    // Rows left over from a rescan made elsewhere read as empty, not past the end.
    songs.clear();
    EXPECT_FALSE(pane->model()->data(pane->model()->index(0, 0)).isValid());
}

TEST_F(SongListDlgTest, SortFollowsTitlesChangedOnDisk)
{
    writeSong("a.pro", songText("Apple"));
    writeSong("b.pro", songText("Banana"));
    openPane();
    EXPECT_EQ(listedTitles(), QStringList({"Apple", "Banana"}));
    // Same file, new title: after the rescan the song moves from first to last.
    writeSong("a.pro", songText("Cherry"));
    pane->refresh();
    EXPECT_EQ(listedTitles(), QStringList({"Banana", "Cherry"}));

    // A scan made elsewhere: refill takes the collection as it stands.
    writeSong("Rock/c.pro", songText("Apricot"));
    songs.refresh();
    // refill uses the collection as songs.refresh left it, without a scan of its own.
    pane->refill();
    EXPECT_EQ(listedTitles(), QStringList({"Apricot", "Banana", "Cherry"}));
    // The new Rock folder adds a category beside the two top-level songs: All Songs, Unfiled and
    // Rock.
    EXPECT_EQ(comboTexts().size(), 3);
}

TEST_F(SongListDlgTest, HeaderClicksFlipTheOrderAndStoreIt)
{
    writeSong("a.pro", songText("One", "", "D"));
    writeSong("b.pro", songText("Two", "", "A"));
    writeSong("c.pro", songText("Three", "", "F"));
    openPane();
    pane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    QSignalSpy sortChanged(pane.get(), &CSongListDlg::sortChanged);
    QHeaderView *header = pane->listView()->horizontalHeader();
    // Same click as the fixture's clickHeader, with the header looked up once.
    auto clickHeader = [&](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                                 header->height() / 2));
    };
    pane->listView()->selectionModel()->clear();
    // The selection is set to Three alone so it can be followed through the re-sorts.
    pane->sortedList()->selectOnly(rowOf("Three"));

    // Column 2 sorts by key, stored as sort type 3. Keys A, D, F give Two, One, Three.
    clickHeader(2);
    EXPECT_EQ(listedTitles(), QStringList({"Two", "One", "Three"}));
    EXPECT_EQ(options.sorttype, 3);
    EXPECT_EQ(options.sortreverse, 0);
    // A second click on the same column reverses it and stores sortreverse 1. Each click emits
    // sortChanged once.
    clickHeader(2);
    EXPECT_EQ(listedTitles(), QStringList({"Three", "One", "Two"}));
    EXPECT_EQ(options.sorttype, 3);
    EXPECT_EQ(options.sortreverse, 1);
    EXPECT_EQ(sortChanged.size(), 2);
    // The selection follows its song.
    EXPECT_EQ(selectedTitle(), "Three");

    // Another column starts ascending; the time column keeps the sort type.
    clickHeader(0);
    EXPECT_EQ(listedTitles(), QStringList({"One", "Three", "Two"}));
    EXPECT_EQ(options.sorttype, 0);
    EXPECT_EQ(options.sortreverse, 0);
    // Sorting by the time column leaves sorttype unchanged.
    clickHeader(3);
    EXPECT_EQ(options.sorttype, 0);
}

TEST_F(SongListDlgTest, DateOrderIsTheCollectionOrder)
{
    const QDateTime base = QDateTime::currentDateTime().addDays(-10);
    const QStringList titles = {"Old", "Middle", "New"};
    for (int i = 0; i < titles.size(); ++i) {
        QFile file(writeSong(titles[i] + ".pro", songText(titles[i])));
        // The file has to be open for setFileTime to work. The times are 10, 9 and 8 days ago for
        // Old, Middle and New.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(base.addDays(i), QFileDevice::FileModificationTime));
    }
    // Sort type 2 is the date order. No column shows a sort indicator, so sortColumn stays -1.
    options.sorttype = 2;
    options.sortreverse = 1;
    openPane();
    EXPECT_EQ(listedTitles(), QStringList({"New", "Middle", "Old"}));
    EXPECT_EQ(pane->sortedList()->sortColumn, -1);
    // With sortreverse 1, row n shows collection song n, so the collection holds these three
    // newest first.
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(pane->model()->songIndex(row), row);
    options.sortreverse = 0;
    pane->fillSongList();
    // Turning sortreverse off lists the same songs oldest first.
    EXPECT_EQ(listedTitles(), QStringList({"Old", "Middle", "New"}));
}

TEST_F(SongListDlgTest, TagToggleAddsToThoseWithoutThenRemovesFromAll)
{
    writeBand();
    openPane();
    selectTitles({"Alpha", "Bravo"});
    // Alpha already has live and Bravo does not, so the toggle adds it to Bravo and leaves Alpha
    // with a single line.
    pane->commands().toggleTag("live");
    const QString alpha = home.filePath("Songs/Rock/Alpha.pro");
    const QString bravo = home.filePath("Songs/Rock/Bravo.pro");
    EXPECT_EQ(readAll(bravo).count("{tag: live}"), 1);
    EXPECT_EQ(readAll(alpha).count("{tag: live}"), 1);
    // The rescan after the write keeps all four songs.
    EXPECT_EQ(comboTexts().at(0), "- All Songs - (4)");

    selectTitles({"Alpha", "Bravo"});
    // Now both selected songs have the tag, so the toggle removes it from both. Charlie, which is
    // not selected, keeps its tag.
    pane->commands().toggleTag("live");
    EXPECT_FALSE(readAll(alpha).contains("live"));
    EXPECT_FALSE(readAll(bravo).contains("live"));
    EXPECT_TRUE(readAll(home.filePath("Songs/Jazz/Charlie.pro")).contains("{tag: live}"));
}

TEST_F(SongListDlgTest, NewTagGoesToEverySelectedSongOnce)
{
    writeBand();
    openPane();
    RecordingUserPrompt prompt;
    selectTitles({"Alpha", "Charlie"});
    // A name with "}" is refused, and the prompt records one message.
    EXPECT_FALSE(pane->commands().addNewTag("bad}tag"));
    EXPECT_EQ(prompt.texts.size(), 1);
    // Alpha already has live, so the count stays at 1, and the new tag becomes the stored current
    // tag.
    EXPECT_TRUE(pane->commands().addNewTag("live"));
    EXPECT_EQ(readAll(home.filePath("Songs/Rock/Alpha.pro")).count("{tag: live}"), 1);
    EXPECT_EQ(options.cursongtag, "live");

    selectTitles({"Delta"});
    EXPECT_TRUE(pane->commands().addNewTag("encore"));
    EXPECT_TRUE(readAll(home.filePath("Songs/Delta.pro")).contains("{tag: encore}"));
}

TEST_F(SongListDlgTest, NewTagPromptTrimsTheName)
{
    writeBand();
    openPane();
    selectTitles({"Delta"});
    QString caption;
    // A zero timer fires only once the modal dialog's own event loop runs, because onCommand
    // blocks until the dialog closes. The lambda fills in a padded name and accepts.
    QTimer::singleShot(0, [&caption] {
        auto *prompt = qobject_cast<CNewPlaylistDlg *>(QApplication::activeModalWidget());
        ASSERT_TRUE(prompt);
        caption = prompt->windowTitle();
        prompt->edit()->setText("  encore \t");
        prompt->accept();
    });
    pane->commands().onCommand(CSongListCommands::NewTagCommand);
    EXPECT_EQ(caption, "New Tag");
    // The tag line is either followed by CRLF or is the last text of the file.
    EXPECT_TRUE(readAll(home.filePath("Songs/Delta.pro")).contains("{tag: encore}\r\n") ||
                readAll(home.filePath("Songs/Delta.pro")).endsWith("{tag: encore}"));
    EXPECT_EQ(options.cursongtag, "encore");
    // The mode stays; switching to tags shows the new one.
    EXPECT_FALSE(pane->tagMode());
    pane->setTagMode(true);
    EXPECT_EQ(pane->filterCombo()->currentText(), "encore (1)");
}

TEST_F(SongListDlgTest, MarkingAllSongsMarksOrUnmarksTheListed)
{
    writeBand();
    openPane();
    chooseFilter("Rock");
    pane->sortedList()->selectOnly(0);
    // Marking the current song moves the selection on to the next row.
    pane->markCurrentSong();
    EXPECT_TRUE(songs.getSong(pane->model()->songIndex(0)).isMarked());
    EXPECT_EQ(pane->sortedList()->firstSelectedRow(), 1); // moved on
    // markedsongcolor keeps red in the low byte, green in the next and blue in the third. For
    // example, 0x0000FF gives pure red.
    EXPECT_EQ(pane->model()->data(pane->model()->index(0, 0), Qt::ForegroundRole).value<QColor>(),
              QColor(int(options.markedsongcolor & 0xFF), int((options.markedsongcolor >> 8) & 0xFF),
                     int((options.markedsongcolor >> 16) & 0xFF)));

    // markAllSongs works on the listed rows only and clears the selection.
    pane->markAllSongs(); // one unmarked: all marked
    EXPECT_TRUE(pane->getSelectedSongs().isEmpty());
    for (int row = 0; row < 2; ++row)
        EXPECT_TRUE(pane->model()->song(row).isMarked());
    pane->markAllSongs(); // all marked: all unmarked
    for (int row = 0; row < 2; ++row)
        EXPECT_FALSE(pane->model()->song(row).isMarked());
    // Songs outside the filter are left alone.
    EXPECT_FALSE(songs.getSong(songs.indexOfTitleSubtitle("Delta", "Four")).isMarked());
}

TEST_F(SongListDlgTest, SelectionSummaryAddsThePlayingTimes)
{
    writeBand();
    openPane();
    selectTitles({"Alpha"});
    // A single selected song gives no summary.
    EXPECT_EQ(pane->selectionSummary(), "");
    selectTitles({"Alpha", "Bravo"});
    // Two songs: 3:10 + 2:55 = 6:05, shown after the count.
    EXPECT_EQ(pane->selectionSummary(), " (2, 6:05)");
    selectTitles({"Alpha", "Bravo", "Charlie"}); // Charlie has no time
    // One song without a time empties the whole summary.
    EXPECT_EQ(pane->selectionSummary(), "");
}

TEST_F(SongListDlgTest, CopyWritesOneLinePerSong)
{
    writeBand();
    openPane();
    selectTitles({"Alpha", "Charlie"});
    // Each line is "title - subtitle (key) time" with CRLF. Charlie has no time, so its line keeps
    // the space after "(Am)".
    EXPECT_EQ(pane->selectionText(), "Alpha - One (G) 3:10\r\nCharlie - Three (Am) \r\n");
    options.showKeyColumn = 0;
    options.showTimeColumn = 0;
    // Hidden key and time columns drop those parts, brackets and spaces included.
    EXPECT_EQ(pane->selectionText(), "Alpha - One\r\nCharlie - Three\r\n");
}

TEST_F(SongListDlgTest, ColumnWidthsFromSavedWidthsOrTexts)
{
    // Measured text widths are 100, 200, 300 and 400 for columns 0 to 3.
    const auto measured = [](int column) { return (column + 1) * 100; };
    struct Case {
        int clientWidth;
        int saved[4];
        bool showKey;
        bool showTime;
        int expected[4];
    } cases[] = {
        {500, {200, 100, 40, 40}, true, true, {280, 140, 40, 40}},
        // A hidden column takes no room.
        {500, {200, 100, 40, 40}, false, true, {306, 153, 0, 40}},
        // The title and subtitle keep at least half the width.
        {100, {200, 100, 40, 40}, true, true, {33, 16, 40, 40}},
        // No saved widths, room to spare: the title takes what is left.
        {2000, {0, 0, 0, 0}, true, true, {1097, 200, 300, 400}},
        // No saved widths, too narrow: the subtitle gives way first ...
        {900, {0, 0, 0, 0}, true, true, {100, 97, 300, 400}},
        // ... and the title keeps at most two thirds of the room beside key and time.
        {800, {0, 0, 0, 0}, true, true, {66, 31, 300, 400}},
        // Narrower than key and time: no negative widths.
        {500, {0, 0, 0, 0}, true, true, {0, 0, 300, 400}},
        {1000, {0, 0, 0, 0}, false, false, {797, 200, 0, 0}},
    };
    for (const Case &c : cases) {
        int widths[4];
        CSongListDlg::computeColumnWidths(c.clientWidth, c.saved, c.showKey, c.showTime, measured, widths);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(widths[i], c.expected[i]) << c.clientWidth << " column " << i;
    }
}

TEST_F(SongListDlgTest, AdjustedWidthsAreStoredAndSet)
{
    writeBand();
    openPane();
    options.colwidth[0] = 200;
    options.colwidth[1] = 100;
    options.colwidth[2] = 40;
    options.colwidth[3] = 40;
    // The frame is added twice so the viewport is about 500 wide. The test reads the real viewport
    // width after showing, since a scroll bar can take some of it.
    pane->listView()->setFixedWidth(500 + 2 * pane->listView()->frameWidth());
    pane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    const int client = pane->listView()->viewport()->width();
    pane->adjustColumnWidths();
    // The same rule as computeColumnWidths: key and time take 40 + 40, and the title gets 200 of
    // the 300 saved parts.
    const int available = std::max(client - 80, client / 2);
    EXPECT_EQ(options.colwidth[0], available * 200 / 300);
    EXPECT_EQ(pane->listView()->columnWidth(0), options.colwidth[0]);
    EXPECT_EQ(pane->listView()->columnWidth(2), 40);
}

TEST_F(SongListDlgTest, ShownListSizesItsColumnsToItsOwnWidth)
{
    // The pane is resized before the layout sizes its list: the columns
    // must follow the list, not the pane's first resize.
    writeBand();
    openPane();
    pane->resize(420, 300);
    pane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    QTableView *list = pane->listView();
    EXPECT_GT(list->columnWidth(0), 0);
    EXPECT_GT(list->columnWidth(1), 0);
    EXPECT_GT(options.colwidth[0], 0);
    int total = 0;
    for (int column = 0; column < 4; ++column)
        total += list->columnWidth(column);
    // The four columns fit within the viewport, so the columns follow the list and not the pane's
    // first resize.
    EXPECT_LE(total, list->viewport()->width());
}

TEST_F(SongListDlgTest, ShowSongOutsideTheFilterListsAllSongs)
{
    writeBand();
    openPane();
    chooseFilter("Rock");
    const int delta = songs.indexOfTitleSubtitle("Delta", "Four");
    // Delta is outside the Rock filter, so the pane goes back to All Songs and clears the stored
    // category before selecting it.
    pane->showSong(delta);
    EXPECT_EQ(pane->filterCombo()->currentIndex(), 0);
    EXPECT_EQ(options.cursongcategory, "");
    EXPECT_EQ(pane->model()->rowCount(), 4);
    EXPECT_EQ(selectedTitle(), "Delta");

    // From tag mode too: the song shows whatever its tags.
    pane->setTagMode(true);
    chooseFilter("slow");
    // Only Charlie carries slow, so Alpha is shown by leaving that filter.
    pane->showSong(songs.indexOfTitleSubtitle("Alpha", "One"));
    EXPECT_EQ(selectedTitle(), "Alpha");

    // A listed song is just selected.
    pane->showSong(songs.indexOfTitleSubtitle("Bravo", "Two"));
    EXPECT_EQ(selectedTitle(), "Bravo");
}

TEST_F(SongListDlgTest, NeighboursStopAtTheEnds)
{
    writeBand();
    openPane();
    chooseFilter("Rock");
    pane->sortedList()->selectOnly(0);
    // Alpha is the first Rock row, so there is no previous neighbour, and the failed
    // selectNeighbour keeps Alpha selected.
    EXPECT_FALSE(pane->canSelectNeighbour(false));
    EXPECT_FALSE(pane->selectNeighbour(false));
    EXPECT_TRUE(pane->canSelectNeighbour(true));
    QSignalSpy selected(pane.get(), &CSongListDlg::songSelected);
    EXPECT_TRUE(pane->selectNeighbour(true));
    EXPECT_EQ(selectedTitle(), "Bravo");
    EXPECT_EQ(selected.size(), 1);
    // Past the last row the call fails and the selection stays on Bravo.
    EXPECT_FALSE(pane->selectNeighbour(true));
    EXPECT_EQ(selectedTitle(), "Bravo");
}

TEST_F(SongListDlgTest, ChangeCategoryMovesTheFilesAndFollowsTheCurrentSong)
{
    writeBand();
    openPane();
    selectTitles({"Alpha", "Delta"});
    options.cursongpath = home.filePath("Songs/Delta.pro");
    // "Jazz" is the first category of the menu.
    EXPECT_TRUE(pane->commands().onCommand(CSongListCommands::FirstCategoryCommand + 0));
    // Moved files are renamed "title - subtitle.pro".
    EXPECT_TRUE(QFile::exists(home.filePath("Songs/Jazz/Alpha - One.pro")));
    EXPECT_TRUE(QFile::exists(home.filePath("Songs/Jazz/Delta - Four.pro")));
    EXPECT_FALSE(QFile::exists(home.filePath("Songs/Delta.pro")));
    // The current song path follows Delta to its new file.
    EXPECT_EQ(options.cursongpath, home.filePath("Songs/Jazz/Delta - Four.pro"));
    // With no top-level songs left, the Unfiled entry is gone.
    EXPECT_EQ(comboTexts(), QStringList({"- All Songs - (4)", "Jazz (3)", "Rock (1)"}));
}

TEST_F(SongListDlgTest, DuplicateGoesToTheCurrentCategoryOrTheTop)
{
    writeBand();
    openPane();
    chooseFilter("Rock");
    pane->sortedList()->selectOnly(rowOf("Alpha"));
    pane->commands().duplicateSong();
    // The copy is named "title - subtitle.pro", keeps the same text, and stays in the filtered
    // category.
    EXPECT_EQ(readAll(home.filePath("Songs/Rock/Alpha - One.pro")), readAll(home.filePath("Songs/Rock/Alpha.pro")));
    // The copy becomes the current song and is listed as a third Rock row.
    EXPECT_EQ(options.cursongpath, home.filePath("Songs/Rock/Alpha - One.pro"));
    EXPECT_EQ(pane->model()->rowCount(), 3);

    // The unfiled entry is no folder: the copy lands at the top level.
    chooseFilter(loadString(32873));
    pane->sortedList()->selectOnly(0);
    pane->commands().duplicateSong();
    EXPECT_TRUE(QFile::exists(home.filePath("Songs/Delta - Four.pro")));
    EXPECT_FALSE(QDir(home.filePath("Songs/- Unfiled -")).exists());
}

TEST_F(SongListDlgTest, PlaylistsGetTheSelectedSongs)
{
    writeBand();
    openPane();
    QSignalSpy added(pane.get(), &CSongListDlg::addedToPlaylist);
    selectTitles({"Alpha", "Delta"});
    pane->commands().addToNewPlaylist("Gig");
    EXPECT_EQ(options.curplaylist, "Gig");
    // The playlist file holds its name on the first line and then one "title - subtitle" line per
    // song, each ending in CRLF.
    EXPECT_EQ(readAll(home.filePath("Songs/Gig.lst")), "Gig\r\nAlpha - One\r\nDelta - Four\r\n");
    selectTitles({"Bravo"});
    // Gig is the only playlist, so the first playlist command appends Bravo to it.
    pane->commands().onCommand(CSongListCommands::FirstPlaylistCommand + 0);
    EXPECT_EQ(readAll(home.filePath("Songs/Gig.lst")), "Gig\r\nAlpha - One\r\nDelta - Four\r\nBravo - Two\r\n");
    EXPECT_EQ(added.size(), 2);
}

TEST_F(SongListDlgTest, ContextMenuGreysAndChecks)
{
    writeBand();
    writeSong("Rock/Sheet.pdf", "%PDF-1.4\n");
    openPane();
    selectTitles({"Alpha", "Delta"});
    pane->commands().addToNewPlaylist("Gig");
    pane->sortedList()->selectOnly(rowOf("Alpha"));
    std::unique_ptr<QMenu> menu = pane->commands().createContextMenu();
    ASSERT_TRUE(menu);
    // Searches the top menu and all its submenus for a leaf action whose data is the command id.
    // menu is captured by reference, so after menu is reassigned the lambda searches the new menu.
    auto find = [&](int id) -> QAction * {
        QList<QMenu *> menus{menu.get()};
        menus += menu->findChildren<QMenu *>();
        for (QMenu *m : menus) {
            for (QAction *action : m->actions()) {
                if (action->data().toInt() == id && !action->menu())
                    return action;
            }
        }
        return nullptr;
    };
    ASSERT_TRUE(find(CSongListCommands::DuplicateCommand));
    EXPECT_TRUE(find(CSongListCommands::DuplicateCommand)->isEnabled());
    // The playlist entry is checked because Alpha is already in Gig.
    EXPECT_TRUE(find(CSongListCommands::FirstPlaylistCommand)->isChecked());
    // Categories: Jazz, Rock; Alpha's own is checked and greyed.
    EXPECT_TRUE(find(CSongListCommands::FirstCategoryCommand)->isEnabled());
    EXPECT_TRUE(find(CSongListCommands::FirstCategoryCommand + 1)->isChecked());
    EXPECT_FALSE(find(CSongListCommands::FirstCategoryCommand + 1)->isEnabled());
    // Tags: live, slow.
    EXPECT_TRUE(find(CSongListCommands::FirstTagCommand)->isChecked());
    EXPECT_FALSE(find(CSongListCommands::FirstTagCommand + 1)->isChecked());
    EXPECT_TRUE(find(CSongListCommands::NewTagCommand));

    pane->sortedList()->selectOnly(rowOf("Sheet"));
    menu = pane->commands().createContextMenu();
    EXPECT_FALSE(find(CSongListCommands::DuplicateCommand)->isEnabled());
    EXPECT_FALSE(find(CSongListCommands::FirstPlaylistCommand)->isChecked());
    // The tag entries sit in a submenu, which is disabled when a non-song file is selected.
    EXPECT_FALSE(qobject_cast<QWidget *>(find(CSongListCommands::NewTagCommand)->parent())->isEnabled());

    pane->listView()->clearSelection();
    // With nothing selected, no menu is built.
    EXPECT_FALSE(pane->commands().createContextMenu());
}

TEST_F(SongListDlgTest, DragCarriesFileUrlsAndTheListMarker)
{
    writeBand();
    openPane();
    selectTitles({"Alpha", "Delta"});
    QModelIndexList indexes;
    for (int row : pane->sortedList()->selectedRowNumbers())
        indexes.append(pane->model()->index(row, 0));
    std::unique_ptr<QMimeData> data(pane->model()->mimeData(indexes));
    ASSERT_TRUE(data);
    // The URLs are local file URLs in selection order.
    EXPECT_EQ(data->urls(), QList<QUrl>({QUrl::fromLocalFile(home.filePath("Songs/Rock/Alpha.pro")),
                                         QUrl::fromLocalFile(home.filePath("Songs/Delta.pro"))}));
    EXPECT_EQ(data->data(CSongListModel::dragMarkerType).size(), 1);
}

TEST_F(SongListDlgTest, SongDirectoryChangeRescansAndIsStored)
{
    writeBand();
    openPane();
    const QString other = home.filePath("Other");
    QDir().mkpath(other + "/Folk");
    home.writeFile("Other/Folk/Echo.pro", songText("Echo"));
    // The trailing slash is dropped before the path is stored.
    pane->applySongDirectory(other + "/");
    EXPECT_EQ(options.sourcedir, other);
    EXPECT_EQ(listedTitles(), QStringList{"Echo"});
    // The tooltip holds at most the first 79 characters of the folder path.
    EXPECT_EQ(pane->directoryButton()->toolTip(), other.left(79));
    // Paused around the change and started again, though noAutoRefresh keeps it idle.
    EXPECT_EQ(pane->directoryWatch().pendingStops(), 0);
    EXPECT_FALSE(pane->directoryWatch().isWatching());
    COptions stored;
    // A fresh COptions loaded from the saved settings proves the new folder was stored, not only
    // set in memory.
    stored.load(false);
    EXPECT_EQ(stored.sourcedir, other);
}

TEST_F(SongListDlgTest, OwnWritesBringNoRefreshOutsideChangesOne)
{
    writeBand();
    options.noAutoRefresh = 0;
    openPane();
    QSignalSpy refreshes(pane.get(), &CSongListDlg::refreshSongs);
    ASSERT_TRUE(pane->directoryWatch().isWatching());
    selectTitles({"Alpha", "Delta"});
    pane->commands().toggleTag("encore");
    pane->commands().addToNewPlaylist("Gig");
    selectTitles({"Bravo"});
    pane->commands().onCommand(CSongListCommands::FirstCategoryCommand + 0);
    pane->markAllSongs();
    // The pane's own tag, playlist, move and mark writes bring no refreshSongs within 1.2 s, and
    // the watch keeps running.
    EXPECT_FALSE(refreshes.wait(1200));
    EXPECT_TRUE(pane->directoryWatch().isWatching());

    home.writeFile("Songs/Jazz/Foxtrot.pro", songText("Foxtrot"));
    home.writeFile("Songs/Golf.pro", songText("Golf"));
    // Two files written from outside bring a refresh within 3 s. The extra 0.8 s wait checks that
    // both changes gave exactly one refresh.
    ASSERT_TRUE(refreshes.wait(3000));
    QTest::qWait(800);
    EXPECT_EQ(refreshes.size(), 1);
}

TEST_F(SongListDlgTest, ListFontAppliesWhenNamed)
{
    openPane();
    options.listfont.fontName = "Liberation Sans";
    options.listfont.size = 17;
    pane->applyListFont();
    EXPECT_EQ(pane->listView()->font().family(), "Liberation Sans");
    EXPECT_EQ(pane->listView()->font().pointSize(), 17);
    // With no font name, applyListFont leaves the font as it was, even though the size was
    // changed.
    options.listfont.fontName.clear();
    options.listfont.size = 5;
    pane->applyListFont();
    EXPECT_EQ(pane->listView()->font().pointSize(), 17);
}

TEST_F(SongListDlgTest, PlayingTimesSortByLength)
{
    options.showTimeColumn = 1;
    writeSong("a.pro", songText("Long", "", "", "10:05"));
    writeSong("b.pro", songText("Short", "", "", "2:30"));
    writeSong("c.pro", songText("None", "", "", ""));
    writeSong("d.pro", songText("Middle", "", "", "3:05"));
    openPane();
    pane->sortedList()->sortColumn = CSongListModel::TimeColumn;
    pane->sortedList()->sortAscending = true;
    pane->sortedList()->sortByStoredColumn();
    // Times compare by length: 2:30 < 3:05 < 10:05, while as text "10:05" would come first. A song
    // without a time sorts first ascending and last descending.
    EXPECT_EQ(listedTitles(), QStringList({"None", "Short", "Middle", "Long"}));
    pane->sortedList()->sortAscending = false;
    pane->sortedList()->sortByStoredColumn();
    EXPECT_EQ(listedTitles(), QStringList({"Long", "Middle", "Short", "None"}));
}

TEST_F(SongListDlgTest, EveryColumnsSortSurvivesARefresh)
{
    // A sort by the Time column fell back to the title order on every
    // refresh, while the other columns kept theirs.
    writeSong("a.pro", songText("Alpha", "Zulu", "D", "2:00"));
    writeSong("b.pro", songText("Bravo", "Xray", "A", "10:00"));
    writeSong("c.pro", songText("Charlie", "Yankee", "F", "1:00"));
    openPane();
    pane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    const QHeaderView *header = pane->listView()->horizontalHeader();
    // The titles are joined into one string so a failing assertion prints the whole order.
    const auto order = [this] { return listedTitles().join(',').toStdString(); };
    const struct {
        int column;
        QStringList ascending;
    } cases[] = {
        {CSongListModel::SubtitleColumn, {"Bravo", "Charlie", "Alpha"}},
        {CSongListModel::TimeColumn, {"Charlie", "Alpha", "Bravo"}},
        {CSongListModel::KeyColumn, {"Bravo", "Alpha", "Charlie"}},
        {CSongListModel::TimeColumn, {"Charlie", "Alpha", "Bravo"}},
        {CSongListModel::TitleColumn, {"Alpha", "Bravo", "Charlie"}},
    };
    for (const auto &c : cases) {
        QStringList descending = c.ascending;
        std::reverse(descending.begin(), descending.end());
        for (const QStringList &expected : {c.ascending, descending}) {
            clickHeader(c.column);
            ASSERT_EQ(order(), expected.join(',').toStdString()) << c.column;
            pane->refresh();
            EXPECT_EQ(order(), expected.join(',').toStdString()) << "after a refresh, column " << c.column;
            EXPECT_EQ(header->sortIndicatorSection(), c.column);
            EXPECT_EQ(header->sortIndicatorOrder() == Qt::AscendingOrder, expected == c.ascending) << c.column;
        }
    }

    // A sort chosen by its settings again takes over from the Time column.
    clickHeader(CSongListModel::TimeColumn);
    // Sort type 3 is the key order, so A, D, F give Bravo, Alpha, Charlie, and a refresh keeps it.
    options.sorttype = 3;
    options.sortreverse = 0;
    pane->sortBySettings();
    EXPECT_EQ(order(), "Bravo,Alpha,Charlie");
    pane->refresh();
    EXPECT_EQ(order(), "Bravo,Alpha,Charlie");
}
