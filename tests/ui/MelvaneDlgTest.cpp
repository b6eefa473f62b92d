#include "CommandIds.h"
#include "chords/Chords.h"
#include "chords/Instruments.h"
#include "collection/Songs.h"
#include "platform/Paths.h"
#include "platform/StringTable.h"
#include "platform/SystemMetrics.h"
#include "platform/UserPrompt.h"
#include "settings/Options.h"
#include "support/TestHome.h"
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

// The main window over a song folder of real files in a temporary home.
class MelvaneDlgTest : public HomeTest
{
protected:
    MelvaneDlgTest()
    {
        options.sourcedir = home.filePath("Songs");
        QDir().mkpath(options.sourcedir);
    }

    QString addSong(const QString &relative, const QByteArray &text)
    {
        return home.writeFile("Songs/" + relative, text);
    }

    CMelvaneDlg &start()
    {
        songs.refresh();
        window = std::make_unique<CMelvaneDlg>(options, songs, instruments, chords);
        window->show();
        settle();
        return *window;
    }

    // Lets queued selections and layouts arrive.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    int indexOf(const QString &title)
    {
        for (int i = 0; i < songs.getCount(); ++i) {
            if (songs.getSong(i).getTitle() == title)
                return i;
        }
        return -1;
    }

    // Shows a song through the list, as a click would.
    void select(const QString &title)
    {
        window->songList()->showSong(indexOf(title));
        settle();
    }

    // The titles of the listed rows, joined by commas.
    std::string listOrder() const { return listedTitles().join(u',').toStdString(); }

    QString cell(const QString &title, int column) const
    {
        const QAbstractItemModel *model = window->songList()->listView()->model();
        const int row = int(listedTitles().indexOf(title));
        return row < 0 ? QStringLiteral("(not listed)") : model->index(row, column).data().toString();
    }

    void clickHeader(int column)
    {
        QHeaderView *header = window->songList()->listView()->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                                 header->height() / 2));
        settle();
    }

    QStringList listedTitles() const
    {
        QStringList titles;
        const QAbstractItemModel *model = window->songList()->listView()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            titles.append(model->index(row, 0).data().toString());
        return titles;
    }

    COptions options;
    CInstruments instruments{options};
    CChords chords{options, instruments};
    CSongs songs{options};
    std::unique_ptr<CMelvaneDlg> window;
};

class MenuBarHeight : public SystemMetrics
{
public:
    explicit MenuBarHeight(int height) : m_height(height) { install(this); }
    ~MenuBarHeight() override { install(nullptr); }
    int menuBarHeight() const override { return m_height; }

private:
    int m_height;
};

} // namespace

TEST_F(MelvaneDlgTest, SelectedRowSetsTheCaptionAndTheView)
{
    addSong("Band/Tune.pro", "{title:Tune}\n{duration:3:05}\n{instrument:Ukulele}\n{tuning:A D F# B}\n[C]Words\n");
    addSong("Another.pro", "{title:Another}\n");
    CMelvaneDlg &w = start();
    QSignalSpy selected(w.songList(), &CSongListDlg::songSelected);
    const QAbstractItemModel *rows = w.songList()->listView()->model();
    w.songList()->listView()->selectRow(rows->index(0, 0).data().toString() == "Tune" ? 0 : 1);
    settle();
    ASSERT_FALSE(selected.isEmpty());
    EXPECT_EQ(selected.last().at(0).toInt(), indexOf("Tune"));
    EXPECT_EQ(w.windowTitle(), "Tune 3:05 - Band - Ardentis Melvane (Ukulele A D F# B)");
    ASSERT_NE(w.songView()->currentSong(), nullptr);
    EXPECT_EQ(w.songView()->currentSong()->getTitle(), "Tune");
    EXPECT_EQ(instruments.songInstrument(), "Ukulele");

    w.onSongSelected(indexOf("Another"), 0);
    EXPECT_EQ(w.windowTitle(), "Another - Ardentis Melvane");
    EXPECT_EQ(instruments.songInstrument(), "") << "back to the chosen instrument";
}

TEST_F(MelvaneDlgTest, NoSongOrAStaleIndexClearsTheView)
{
    addSong("Tune.pro", "{title:Tune}\n");
    CMelvaneDlg &w = start();
    for (const int index : {-1, 1, 50}) {
        w.onSongSelected(indexOf("Tune"), 0);
        ASSERT_NE(w.songView()->currentSong(), nullptr);
        w.onSongSelected(index, 0);
        EXPECT_EQ(w.songView()->currentSong(), nullptr) << index;
        EXPECT_EQ(w.windowTitle(), "Melvane") << index;
    }
}

TEST_F(MelvaneDlgTest, SortCommandsFlipAndDatesStartWithTheNewest)
{
    const QDateTime now = QDateTime::currentDateTime();
    const struct {
        const char *title;
        int daysOld;
    } files[] = {{"Bravo", 1}, {"Alpha", 3}, {"Charlie", 2}};
    for (const auto &file : files) {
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
    for (const auto &step : steps) {
        w.onCommand(step.command);
        settle();
        EXPECT_EQ(options.sorttype, step.sorttype);
        EXPECT_EQ(listedTitles(), step.order);
        EXPECT_TRUE(w.action(step.command)->isChecked());
    }
    EXPECT_FALSE(w.action(ID_SORT_DATE)->isChecked());
}

TEST_F(MelvaneDlgTest, ChordsAndLyricsAreNeverHiddenTogether)
{
    CMelvaneDlg &w = start();
    const struct {
        int command;
        int showChords;
        int showLyrics;
    } steps[] = {
        {ID_HIDE_CHORDS, 0, 1},
        {ID_HIDE_LYRICS, 1, 0},
        {ID_HIDE_CHORDS, 0, 1},
        {ID_HIDE_CHORDS, 1, 1},
    };
    for (const auto &step : steps) {
        w.onCommand(step.command);
        EXPECT_EQ(options.showChords, step.showChords);
        EXPECT_EQ(options.showLyrics, step.showLyrics);
        EXPECT_EQ(w.action(ID_HIDE_CHORDS)->isChecked(), step.showChords == 0);
        EXPECT_EQ(w.action(ID_HIDE_LYRICS)->isChecked(), step.showLyrics == 0);
    }
}

TEST_F(MelvaneDlgTest, SplitterKeepsBothSidesWide)
{
    const struct {
        int stored;
        int windowWidth;
        int expected;
    } cases[] = {
        {100, 900, 150}, // too far left
        {300, 900, 300},
        {255, 400, 240}, // a narrow window pushes the bar left
    };
    for (const auto &c : cases) {
        options.xsplitter = c.stored;
        CMelvaneDlg &w = start();
        w.resize(c.windowWidth, 500);
        settle();
        EXPECT_EQ(w.splitterPosition(), c.expected) << c.stored << " in " << c.windowWidth;
        w.done(0);
        EXPECT_EQ(options.xsplitter, c.expected) << "stored at the end";
        window.reset();
    }
}

TEST_F(MelvaneDlgTest, TransposeItemsAndAccidentals)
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
        w.songView()->getTransposition(&accidental);
        EXPECT_EQ(accidental, step.accidental);
        EXPECT_EQ(w.action(ID_ALL_FLATS)->isChecked(), step.accidental == u'b');
        EXPECT_EQ(w.action(ID_ALL_SHARPS)->isChecked(), step.accidental == u'#');
    }
}

TEST_F(MelvaneDlgTest, TransposeNeedsASong)
{
    CMelvaneDlg &w = start();
    w.onCommand(9988);
    EXPECT_EQ(w.songView()->getTransposition(), 0);
    EXPECT_FALSE(w.action(ID_TRANSPOSE_UP)->isEnabled());
}

TEST_F(MelvaneDlgTest, FindWalksTheCollectionAndEndsWithAMessage)
{
    addSong("A.pro", "{title:A}\nnothing here\n");
    addSong("B.pro", "{title:B}\nnor here\n");
    addSong("C.pro", "{title:C}\nThe Needle and the needle\n");
    CMelvaneDlg &w = start();
    RecordingUserPrompt prompt;
    w.onCommand(ID_EDIT_FIND);
    CFindDlg *find = w.findDialog();
    ASSERT_NE(find, nullptr);
    find->setText("needle");
    emit find->findNext();
    settle();
    ASSERT_NE(w.songView()->currentSong(), nullptr);
    EXPECT_EQ(w.songView()->currentSong()->getTitle(), "C");
    ASSERT_NE(w.songList()->getSelectedSong(), nullptr);
    EXPECT_EQ(w.songList()->getSelectedSong()->getTitle(), "C");
    EXPECT_TRUE(w.action(ID_FIND_NEXT)->isEnabled());

    w.onCommand(ID_FIND_NEXT); // the second "needle" of the same song
    settle();
    EXPECT_TRUE(prompt.texts.isEmpty());
    EXPECT_EQ(w.songView()->currentSong()->getTitle(), "C");

    w.onCommand(ID_FIND_NEXT);
    settle();
    EXPECT_EQ(prompt.texts, QStringList{"Text needle not found."});
    EXPECT_EQ(w.findDialog(), nullptr);
    EXPECT_FALSE(w.action(ID_FIND_NEXT)->isEnabled());
}

TEST_F(MelvaneDlgTest, ToolBarSizeFollowsTheMenuBarHeight)
{
    const struct {
        int menuBarHeight;
        QSize images;
    } cases[] = {{24, {16, 15}}, {25, {32, 30}}};
    for (const auto &c : cases) {
        MenuBarHeight metrics(c.menuBarHeight);
        CMelvaneDlg &w = start();
        EXPECT_EQ(w.toolBar()->iconSize(), c.images) << c.menuBarHeight;
        EXPECT_FALSE(w.toolBar()->actions().isEmpty());
        window.reset();
    }
}

TEST_F(MelvaneDlgTest, AnUnscaledDesktopGetsTheSmallToolBar)
{
    // The desktop's menu bar height stands for its scale: at 96 dpi it is the
    // small tool bar and factory list font, however tall Qt's own bars are.
    ASSERT_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInchY(), 96);
    EXPECT_LE(DesktopMetrics().menuBarHeight(), 24);
}

TEST_F(MelvaneDlgTest, DeleteAsksAndMovesToTheTrash)
{
    const QString kept = addSong("Kept.pro", "{title:Kept}\n");
    const QString gone = addSong("Gone.pro", "{title:Gone}\n");
    CMelvaneDlg &w = start();
    select("Gone");
    RecordingUserPrompt prompt;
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
    for (QDirIterator it(home.path(), {"Gone*.pro"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();)
        inTrash = inTrash || it.next().contains("Trash");
    EXPECT_TRUE(inTrash);
    EXPECT_EQ(songs.getCount(), 1);
}

TEST_F(MelvaneDlgTest, RenameFilesCountsAsksAndRenames)
{
    addSong("one.pro", "{title:Alpha}\n");
    addSong("two.pro", "{title:Beta}\n");
    addSong("Gamma.pro", "{title:Gamma}\n");
    CMelvaneDlg &w = start();
    select("Gamma"); // one selected song stands for all listed
    RecordingUserPrompt prompt;
    w.onCommand(ID_RENAME_FILES);
    ASSERT_EQ(prompt.texts.size(), 2);
    EXPECT_TRUE(prompt.texts[0].startsWith("Will rename 2 files, e.g.\n")) << prompt.texts[0].toStdString();
    EXPECT_EQ(prompt.texts[1], "2 files renamed");
    EXPECT_TRUE(QFile::exists(options.sourcedir + "/Alpha.pro"));
    EXPECT_TRUE(QFile::exists(options.sourcedir + "/Beta.pro"));
    EXPECT_FALSE(QFile::exists(options.sourcedir + "/one.pro"));

    prompt.texts.clear();
    select("Gamma");
    w.onCommand(ID_RENAME_FILES);
    EXPECT_EQ(prompt.texts, QStringList{"0 files renamed"}) << "nothing left to do";
}

TEST_F(MelvaneDlgTest, ChangeTitlesCancelledChangesNothing)
{
    addSong("Rain Song.pro", "{title:Old Name}\n");
    addSong("Other.pro", "{title:Other}\n");
    CMelvaneDlg &w = start();
    select("Other");
    RecordingUserPrompt prompt;
    prompt.answers = {UserPrompt::Answer::Cancel};
    w.onCommand(ID_RENAME_TITLES);
    ASSERT_EQ(prompt.texts.size(), 1);
    EXPECT_EQ(prompt.texts[0], "Will change 1 song titles, e.g.\nOld Name to Rain Song\nThis operation cannot be undone.");
    EXPECT_EQ(readAll(options.sourcedir + "/Rain Song.pro"), "{title:Old Name}\n");

    select("Other");
    w.onCommand(ID_RENAME_TITLES);
    EXPECT_EQ(prompt.texts.last(), "1 song titles changed");
    EXPECT_NE(indexOf("Rain Song"), -1);
}

TEST_F(MelvaneDlgTest, SongListCanBeHiddenAndShownAgain)
{
    addSong("Tune.pro", "{title:Tune}\n[C]Words\n");
    CMelvaneDlg &w = start();
    select("Tune");
    w.onCommand(9988);
    w.onCommand(ID_SONG_LIST);
    EXPECT_FALSE(w.isSongListShown());
    EXPECT_FALSE(w.songList()->isVisible());
    EXPECT_FALSE(w.action(ID_SONG_LIST)->isChecked());
    w.onCommand(ID_SONG_LIST);
    settle();
    EXPECT_TRUE(w.songList()->isVisible());
    ASSERT_NE(w.songView()->currentSong(), nullptr);
    EXPECT_EQ(w.songView()->getTransposition(), 2) << "the transposition survives";
}

TEST_F(MelvaneDlgTest, EscapeLeavesFullScreenButNeverCloses)
{
    CMelvaneDlg &w = start();
    w.onCommand(ID_FULLSCREEN);
    EXPECT_TRUE(w.isFullScreenShown());
    EXPECT_FALSE(w.menuBar()->isVisible());
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isFullScreenShown());
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(MelvaneDlgTest, EnterNeitherFlipsTheListModeNorChangesTheSong)
{
    // Enter in the view or the list used to press the list's mode button as
    // the window's default button: the list flipped to tags and rescanned.
    addSong("A.pro", "{title:A}\n{tag:live}\n[C]Words\n");
    addSong("B.pro", "{title:B}\n[G]Words\n");
    CMelvaneDlg &w = start();
    select("B");
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QSignalSpy rescans(w.songList(), &CSongListDlg::rescanning);
    CSong *shown = w.songView()->currentSong();
    ASSERT_NE(shown, nullptr);
    w.songView()->focusCanvas();
    QWidget *canvas = QApplication::focusWidget();
    ASSERT_TRUE(w.songView()->isAncestorOf(canvas));
    const struct {
        QWidget *target;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } presses[] = {
        {canvas, Qt::Key_Return, Qt::NoModifier},
        {canvas, Qt::Key_Enter, Qt::KeypadModifier},
        {w.songList()->listView(), Qt::Key_Return, Qt::NoModifier},
        {w.songList()->listView(), Qt::Key_Enter, Qt::KeypadModifier},
        {w.songList()->filterCombo(), Qt::Key_Return, Qt::NoModifier},
    };
    for (const auto &press : presses) {
        press.target->setFocus();
        QTest::keyClick(press.target, press.key, press.modifiers);
        settle();
        const QString where = press.target->metaObject()->className();
        EXPECT_FALSE(w.songList()->tagMode()) << where.toStdString() << " " << press.key;
        EXPECT_EQ(rescans.size(), 0) << where.toStdString() << " " << press.key;
        EXPECT_EQ(w.songView()->currentSong(), shown) << where.toStdString() << " " << press.key;
    }
    EXPECT_FALSE(w.isFullScreenShown());

    // With Ctrl it is still the full-screen key.
    QTest::keyClick(canvas, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(w.isFullScreenShown());
    QTest::keyClick(canvas, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_FALSE(w.isFullScreenShown());
}

// Pictures of the window over part of the shared corpus, for a look by eye:
//   melvane_ui_tests --gtest_also_run_disabled_tests --gtest_filter='*Screenshots*'
// They land in $MELVANE_SCREENSHOTS (default /tmp/melvane-screenshots).
TEST_F(MelvaneDlgTest, DISABLED_Screenshots)
{
    const QString out = qEnvironmentVariable("MELVANE_SCREENSHOTS", "/tmp/melvane-screenshots");
    QDir().mkpath(out);
    // A few corpus folders become categories; some songs get a tag.
    int tagged = 0;
    for (const QString folder : {"bluegrass", "chordii", "ukegeeks", "openlp"}) {
        QDir source(QStringLiteral(MELVANE_CORPUS "/") + folder);
        QDir().mkpath(options.sourcedir + "/" + folder);
        const QStringList names = source.entryList(QDir::Files, QDir::Name);
        for (const QString &name : names.mid(0, 40)) {
            const QString target = options.sourcedir + "/" + folder + "/" + name;
            QFile::copy(source.filePath(name), target);
            if (tagged < 12 && name.endsWith(".pro") && ++tagged) {
                QFile file(target);
                ASSERT_TRUE(file.open(QIODevice::Append));
                file.write("\n{tag: Favourites}\n");
            }
        }
    }
    const struct {
        const char *name;
        QSize size;
        const char *category;
        const char *tag;
        int menuBarHeight;
    } shots[] = {
        {"all-1280x800", {1280, 800}, "", "", 20},
        {"category-1280x800", {1280, 800}, "bluegrass", "", 20},
        {"tag-800x600", {800, 600}, "", "Favourites", 20},
        {"category-800x600", {800, 600}, "chordii", "", 20},
        {"large-toolbar-1280x800", {1280, 800}, "chordii", "", 30},
    };
    for (const auto &shot : shots) {
        MenuBarHeight metrics(shot.menuBarHeight);
        options.cursongcategory = shot.category;
        options.cursongtag = shot.tag;
        options.cursongpath.clear();
        CMelvaneDlg &w = start();
        w.resize(shot.size);
        for (int i = 0; i < 3 && i < songs.getCount(); ++i)
            songs.getSong(i).setMarked(true);
        w.songList()->fillSongList();
        w.songList()->listView()->selectRow(1);
        settle();
        QTest::qWait(200);
        EXPECT_TRUE(w.grab().save(out + "/" + shot.name + ".png")) << shot.name;
        w.windowIcon().pixmap(48).save(out + "/icon-48.png");
        window.reset();
    }
}

TEST_F(MelvaneDlgTest, RescanInsideTheListNeverLeavesTheViewOnADestroyedSong)
{
    addSong("Tune.pro", "{title:Tune}\n{time:2:00}\n[C]Words\n");
    addSong("Other.pro", "{title:Other}\n{time:1:30}\n");
    CMelvaneDlg &w = start();
    select("Tune");
    w.songList()->refresh(); // the pane's own rescan, as after a category move
    const CSong *shown = w.songView()->currentSong();
    bool alive = shown == nullptr;
    for (int i = 0; i < songs.getCount(); ++i)
        alive = alive || &songs.getSong(i) == shown;
    EXPECT_TRUE(alive);
    settle();
    ASSERT_NE(w.songView()->currentSong(), nullptr);
    EXPECT_EQ(w.songView()->currentSong()->getTitle(), "Tune");

    // Two rows selected: the caption gains the list's summary.
    w.songList()->listView()->selectAll();
    settle();
    EXPECT_TRUE(w.windowTitle().endsWith(" - Ardentis Melvane (2, 3:30)")) << w.windowTitle().toStdString();
}

TEST_F(MelvaneDlgTest, CapoCommandsWriteTheSongAndCheckTheItem)
{
    const QString path = addSong("Tune.pro", "{title:Tune}\n[C]One [G]two\n");
    CMelvaneDlg &w = start();
    select("Tune");
    EXPECT_TRUE(w.action(ID_NO_CAPO)->isChecked());
    w.onCommand(ID_CAPO_NONE + 3);
    EXPECT_TRUE(readAll(path).contains("{Capo: 3}")) << readAll(path).toStdString();
    EXPECT_EQ(w.songView()->currentSong()->getCapo(), 3);
    EXPECT_TRUE(w.action(ID_CAPO_NONE + 3)->isChecked());
    EXPECT_FALSE(w.action(ID_NO_CAPO)->isChecked());
    w.onCommand(ID_NO_CAPO);
    EXPECT_FALSE(readAll(path).toLower().contains("capo"));
    EXPECT_TRUE(w.action(ID_NO_CAPO)->isChecked());
}

TEST_F(MelvaneDlgTest, SetKeyTakesFourCharactersAndSaves)
{
    addSong("Tune.pro", "{title:Tune}\n[C]One [G]two\n");
    CMelvaneDlg &w = start();
    select("Tune");
    int maxLength = 0;
    QString shownKey;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<CKeyDialog *>(QApplication::activeModalWidget());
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
    EXPECT_EQ(songs.getSong(indexOf("Tune")).getKey(), "Am");
}

TEST_F(MelvaneDlgTest, NashvilleConversionGoesBothWays)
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

TEST_F(MelvaneDlgTest, ZoomCommandsFollowAutoZoom)
{
    addSong("Tune.pro", "{title:Tune}\n[C]Words\n");
    CMelvaneDlg &w = start();
    select("Tune");
    w.onCommand(ID_ZOOM_PLUS);
    w.onCommand(ID_ZOOM_PLUS);
    EXPECT_EQ(options.scaleview, 2);
    EXPECT_TRUE(w.isCommandEnabled(ID_ZOOM_NORMAL));
    w.onCommand(ID_AUTOZOOM);
    EXPECT_EQ(options.autozoom, 1);
    EXPECT_FALSE(w.isCommandEnabled(ID_ZOOM_PLUS)) << "auto-zoom chooses the size itself";
    w.onCommand(ID_ZOOM_PLUS);
    EXPECT_EQ(options.scaleview, 2);
    w.onCommand(ID_ZOOM_NORMAL);
    EXPECT_EQ(options.scaleview, 0);
    EXPECT_EQ(options.autozoom, 0);
    EXPECT_FALSE(w.action(ID_AUTOZOOM)->isChecked());
    EXPECT_FALSE(w.isCommandEnabled(ID_ZOOM_NORMAL));

    // Ctrl with the wheel over the song: away zooms in, towards the user out.
    for (const int delta : {120, 120, -120}) {
        QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w.songView(), &wheel);
    }
    EXPECT_EQ(options.scaleview, 1);
}

TEST_F(MelvaneDlgTest, MenuHoldsTheTableAndTheRunTimeItems)
{
    CMelvaneDlg &w = start();
    QStringList titles;
    for (const QAction *menu : w.menuBar()->actions())
        titles.append(menu->text());
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&View", "&Tools", "&Help"}));
    EXPECT_EQ(w.action(9984)->text(), "+6");
    EXPECT_EQ(w.action(9990)->text(), "0");
    EXPECT_EQ(w.action(9995)->text(), "-5");
    EXPECT_EQ(w.action(ID_CAPO_NONE + 9)->text(), "9");
    EXPECT_EQ(w.action(ID_CAPO_NONE + 10), nullptr) << "the menu offers frets 1 to 9";
    auto itemsBeside = [](const QAction *item) {
        for (QObject *holder : item->associatedObjects()) {
            if (auto *menu = qobject_cast<QMenu *>(holder))
                return menu->actions();
        }
        return QList<QAction *>();
    };
    const QList<QAction *> transpose = itemsBeside(w.action(9984));
    ASSERT_GE(transpose.size(), 13);
    EXPECT_EQ(transpose[0]->text(), "+6");
    EXPECT_EQ(transpose[11]->text(), "-5");
    EXPECT_TRUE(transpose[12]->isSeparator());
    const QList<QAction *> capo = itemsBeside(w.action(ID_NO_CAPO));
    ASSERT_EQ(capo.size(), 10);
    EXPECT_EQ(capo[0], w.action(ID_NO_CAPO)) << "No Capo first, at position 0";
    EXPECT_EQ(capo[9]->text(), "9");
    EXPECT_EQ(w.action(ID_TRANSPOSE_UP)->shortcut(), QKeySequence(Qt::KeypadModifier | Qt::Key_Plus));
    EXPECT_EQ(w.action(ID_FULLSCREEN)->shortcuts().size(), 2);
    EXPECT_EQ(w.tabBar(CMelvaneDlg::LeftTabs)->count(), 2);
    EXPECT_EQ(w.tabBar(CMelvaneDlg::LeftTabs)->tabText(0), "Songs");
    EXPECT_EQ(w.tabBar(CMelvaneDlg::LeftTabs)->tabText(1), "Playlists");
    EXPECT_EQ(w.tabBar(CMelvaneDlg::RightTabs)->tabToolTip(0), "View Selected Song (F7)");
}

TEST_F(MelvaneDlgTest, DeleteKeyAndSongKeysDependOnTheFocus)
{
    addSong("Tune.pro", "{title:Tune}\n");
    CMelvaneDlg &w = start();
    select("Tune");
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    RecordingUserPrompt prompt;
    prompt.answers = {UserPrompt::Answer::Cancel};

    w.songView()->focusCanvas();
    settle();
    EXPECT_TRUE(w.songKeysApply());
    EXPECT_FALSE(w.handleDeleteKey()) << "Delete belongs to the list";
    EXPECT_TRUE(prompt.texts.isEmpty());

    w.songList()->listView()->setFocus();
    settle();
    EXPECT_TRUE(w.songKeysApply());
    EXPECT_TRUE(w.handleDeleteKey());
    EXPECT_EQ(prompt.texts.size(), 1);

    w.onCommand(ID_SONG_LIST); // the list hidden: Delete is nobody's
    EXPECT_FALSE(w.handleDeleteKey());
}

TEST_F(MelvaneDlgTest, PlacementStaysOnTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->virtualGeometry();
    const struct {
        int x, y, cx, cy;
        QRect expected;
    } cases[] = {
        {20, 30, 500, 400, {20, 30, 500, 400}},
        {screen.width() + 100, 30, 500, 400, {screen.width() - 500, 30, 500, 400}},
        {20, screen.height(), 500, 400, {20, screen.height() - 400, 500, 400}},
    };
    for (const auto &c : cases) {
        options.x = c.x;
        options.y = c.y;
        options.cx = c.cx;
        options.cy = c.cy;
        CMelvaneDlg &w = start();
        EXPECT_EQ(w.geometry(), c.expected) << c.x << "," << c.y;
        window.reset();
    }
    options.x = -1; // never placed: centred
    CMelvaneDlg &w = start();
    // Within a frame's width of the centre.
    EXPECT_LE((w.geometry().center() - screen.center()).manhattanLength(), 4);
}

namespace {
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls.append(url); }
};
} // namespace

TEST_F(MelvaneDlgTest, EveryHelpItemOpensAShippedPage)
{
    // The Help menu opened pages at an address that did not exist.
    CMelvaneDlg &w = start();
    QMenu *help = nullptr;
    for (QAction *menu : w.menuBar()->actions()) {
        if (menu->menu() && menu->text().remove(u'&') == QLatin1String("Help"))
            help = menu->menu();
    }
    ASSERT_NE(help, nullptr);
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler("file", &recorder, "open");
    int items = 0;
    for (QAction *item : help->actions()) {
        // About and the sample song open no page.
        if (item->isSeparator() || item == w.action(ID_ABOUT) || item == w.action(ID_SAMPLE_SONG))
            continue;
        item->trigger();
        ++items;
    }
    w.onCommand(ID_HELP);
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(recorder.urls.size(), items + 1);
    EXPECT_GE(items, 2);
    // The pages lie in the program's data folder, copied there from resources/help.
    const QDir helpFolder(programDataFolder(QCoreApplication::applicationDirPath()) + "/help");
    for (const QUrl &url : recorder.urls) {
        ASSERT_TRUE(url.isLocalFile()) << url.toString().toStdString();
        const QString page = helpFolder.relativeFilePath(url.toLocalFile());
        EXPECT_FALSE(page.startsWith("..")) << page.toStdString();
        EXPECT_TRUE(QFileInfo::exists(MELVANE_SOURCE_DIR "/resources/help/" + page)) << page.toStdString();
    }
}

#include "MelvaneDlgTest.moc"

TEST_F(MelvaneDlgTest, ListCommandsReachTheSongList)
{
    addSong("Tune.pro", "{title:Tune}\n");
    addSong("Other.pro", "{title:Other}\n");
    CMelvaneDlg &w = start();
    select("Tune");
    w.onCommand(ID_MARK_CURRENT);
    EXPECT_TRUE(songs.getSong(indexOf("Tune")).isMarked());
    EXPECT_FALSE(songs.getSong(indexOf("Other")).isMarked());
    w.onCommand(ID_EDIT_COPY);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("Tune"));
}

TEST_F(MelvaneDlgTest, RefreshFindsNewFilesAndKeepsTheSong)
{
    addSong("Tune.pro", "{title:Tune}\n");
    CMelvaneDlg &w = start();
    select("Tune");
    addSong("Later.pro", "{title:Later}\n");
    w.onCommand(ID_REFRESH);
    settle();
    EXPECT_EQ(songs.getCount(), 2);
    ASSERT_NE(w.songView()->currentSong(), nullptr);
    EXPECT_EQ(w.songView()->currentSong()->getTitle(), "Tune");
}

TEST_F(MelvaneDlgTest, KeysFromTheTableRunTheirCommands)
{
    addSong("Tune.pro", "{title:Tune}\n[C]Words\n");
    CMelvaneDlg &w = start();
    select("Tune");
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.songView()->focusCanvas();
    QTest::keyClick(&w, Qt::Key_Plus, Qt::KeypadModifier);
    QTest::keyClick(&w, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(w.songView()->getTransposition(), 2);
    QTest::keyClick(&w, Qt::Key_Asterisk, Qt::KeypadModifier);
    EXPECT_EQ(w.songView()->getTransposition(), 0);
    QTest::keyClick(&w, Qt::Key_L, Qt::ControlModifier);
    EXPECT_FALSE(w.isSongListShown());
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_TRUE(w.isSongListShown()) << "F2 shows the Songs page";
}

TEST_F(MelvaneDlgTest, SaveTransposedWritesTheShownChords)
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

TEST_F(MelvaneDlgTest, NextSongTurnsOverWithTheListHidden)
{
    addSong("A.pro", "{title:A}\n");
    addSong("B.pro", "{title:B}\n");
    CMelvaneDlg &w = start();
    select("A");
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

TEST_F(MelvaneDlgTest, AStoredCategoryThatIsGoneIsForgottenAtStart)
{
    addSong("Band/Tune.pro", "{title:Tune}\n");
    addSong("Loose.pro", "{title:Loose}\n");
    options.cursongcategory = "Gone";
    CMelvaneDlg &w = start();
    EXPECT_EQ(listedTitles().size(), 2) << "every song is listed";
    EXPECT_EQ(options.cursongcategory, "");
    select("Loose");
    w.songList()->commands().duplicateSong();
    EXPECT_FALSE(QDir(home.filePath("Songs/Gone")).exists()) << "the copy never revives the old category";
    EXPECT_EQ(songs.getCount(), 3);
}

TEST_F(MelvaneDlgTest, TheViewLetsGoBeforeThePaneRescans)
{
    addSong("Tune.pro", "{title:Tune}\n{capo:2}\n[C]Words\n");
    addSong("Other.pro", "{title:Other}\n[G]Words\n");
    CMelvaneDlg &w = start();
    select("Other");
    ASSERT_NE(w.songView()->currentSong(), nullptr);
    // A song made by the rescan may take a destroyed song's address; a view
    // still holding that address would take it for its own song.
    const CSong *heldDuringRescan = w.songView()->currentSong();
    QObject::connect(w.songList(), &CSongListDlg::rescanning, &w,
                     [&] { heldDuringRescan = w.songView()->currentSong(); });
    w.songList()->commands().onCommand(CSongListCommands::ModeCommand); // the mode button rescans inside the pane
    EXPECT_EQ(heldDuringRescan, nullptr);
    settle();
    ASSERT_NE(w.songView()->currentSong(), nullptr);
    EXPECT_EQ(w.songView()->currentSong()->getTitle(), "Other") << "the selection brings the song back";
}

TEST_F(MelvaneDlgTest, ACancelledDirectoryChoiceKeepsTheSongShown)
{
    addSong("Tune.pro", "{title:Tune}\n[C]Words\n");
    CMelvaneDlg &w = start();
    select("Tune");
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

TEST_F(MelvaneDlgTest, CtrlSpaceInTheListMarksTheSong)
{
    addSong("A.pro", "{title:A}\n");
    addSong("B.pro", "{title:B}\n");
    CMelvaneDlg &w = start();
    select("A");
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.songList()->listView()->setFocus();
    QTest::keyClick(w.songList()->listView(), Qt::Key_Space, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(songs.getSong(indexOf("A")).isMarked());
    ASSERT_NE(w.songView()->currentSong(), nullptr);
    EXPECT_EQ(w.songView()->currentSong()->getTitle(), "B") << "the selection moves on";
    QTest::keyClick(w.songList()->listView(), Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(songs.getSong(indexOf("B")).isMarked()) << "all listed songs marked";
}

TEST_F(MelvaneDlgTest, DeletingMovesOnToTheSongThatStays)
{
    for (const char *title : {"A", "B", "C", "D", "E"})
        addSong(QString("%1.pro").arg(title), QString("{title:%1}\n").arg(title).toUtf8());
    CMelvaneDlg &w = start();
    ASSERT_EQ(listedTitles(), QStringList({"A", "B", "C", "D", "E"}));
    RecordingUserPrompt prompt;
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
    EXPECT_EQ(shownAfterDeleting({1, 2}), "D") << "past both deleted rows";
    EXPECT_EQ(shownAfterDeleting({2}), "D") << "the last row goes: its predecessor stays";
    EXPECT_EQ(listedTitles(), QStringList({"A", "D"}));
}

TEST_F(MelvaneDlgTest, SongsPageKeyShowsTheHiddenListKeepingTheTransposition)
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

TEST_F(MelvaneDlgTest, CapoGoesOnTheShownSongOfASelection)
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

TEST_F(MelvaneDlgTest, TheListShowsAndSortsByWhatACommandWrote)
{
    // After auto-scroll's Save or Set Key the list kept showing the old time
    // or key until a refresh, and sorted by the old values.
    addSong("A.pro", "{title:A}\n{key:C}\n{time:1:00}\n[C]Words\n");
    addSong("B.pro", "{title:B}\n{key:D}\n{time:2:00}\n[D]Words\n");
    addSong("C.pro", "{title:C}\n{key:E}\n{time:3:00}\n[E]Words\n");
    CMelvaneDlg &w = start();
    select("A");
    const QAbstractItemModel *model = w.songList()->listView()->model();
    clickHeader(CSongListModel::TimeColumn);
    ASSERT_EQ(listOrder(), "A,B,C");

    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    const int stops = w.songList()->directoryWatch().pendingStops();
    w.onCommand(ID_AUTO_SCROLL);
    ASSERT_NE(w.autoScrollWindow(), nullptr);
    w.autoScrollWindow()->setTime(245);
    ASSERT_TRUE(w.autoScrollWindow()->saveTime());
    w.autoScrollWindow()->hide();
    settle();
    EXPECT_EQ(cell("A", CSongListModel::TimeColumn), "4:05");
    const QModelIndex timeOfA = model->index(int(listedTitles().indexOf("A")), CSongListModel::TimeColumn);
    bool redrawn = false;
    for (const QList<QVariant> &change : changed) {
        const QModelIndex first = change.at(0).toModelIndex();
        const QModelIndex last = change.at(1).toModelIndex();
        redrawn = redrawn || QItemSelectionRange(first, last).contains(timeOfA);
    }
    EXPECT_TRUE(redrawn) << "the list draws the new time";
    EXPECT_EQ(w.songList()->directoryWatch().pendingStops(), stops) << "the watch runs again";
    clickHeader(CSongListModel::TimeColumn);
    EXPECT_EQ(listOrder(), "A,C,B") << "longest first, by the new time";

    select("A");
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
    EXPECT_EQ(listOrder(), "B,C,A");
}

TEST_F(MelvaneDlgTest, TimeSortSurvivesDeletingUntilASortCommand)
{
    // Deleting a song fell back from a Time column sort to the title order.
    addSong("A.pro", "{title:A}\n{key:E}\n{time:3:00}\n");
    addSong("B.pro", "{title:B}\n{key:C}\n{time:1:00}\n");
    addSong("C.pro", "{title:C}\n{key:F}\n{time:2:00}\n");
    addSong("D.pro", "{title:D}\n{key:D}\n{time:4:00}\n");
    CMelvaneDlg &w = start();
    clickHeader(CSongListModel::TimeColumn);
    clickHeader(CSongListModel::TimeColumn);
    ASSERT_EQ(listOrder(), "D,A,C,B");
    select("C");
    RecordingUserPrompt prompt;
    w.onCommand(ID_DELETE_SONGS);
    settle();
    EXPECT_EQ(listOrder(), "D,A,B");
    w.onCommand(ID_REFRESH);
    settle();
    EXPECT_EQ(listOrder(), "D,A,B");

    w.onCommand(ID_SORT_KEY);
    EXPECT_EQ(listOrder(), "B,D,A");
    EXPECT_TRUE(w.action(ID_SORT_KEY)->isChecked());
    w.onCommand(ID_REFRESH);
    settle();
    EXPECT_EQ(listOrder(), "B,D,A");
}

TEST_F(MelvaneDlgTest, F6ShowsThePlaylistWhoseEntryShowsItsSongInTheEntryKey)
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
