/*
 * Tests the main window as a whole: the caption and view driven by the selected row, the
 * chords/lyrics toggles, splitter and placement limits, find across the collection, tool bar
 * sizing, key routing by focus, the menus and the help pages. Two helpers in the anonymous
 * namespace stand in for system metrics and capture URLs given to QDesktopServices. Loops that
 * build several windows call window.reset() before the next start(). Tests that depend on focus
 * activate the window and wait for it before pressing keys.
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

// The main window itself: layout, pages, keys, menus, placement.
using MelvaneDlgTest = MainWindowTest;

// Installs itself as the SystemMetrics source when built and uninstalls when destroyed. Any window
// started while it lives therefore sees the fixed menu bar height.
class MenuBarHeight : public SystemMetrics
{
public:
    explicit MenuBarHeight(int height) : m_height(height) { install(this); }
    ~MenuBarHeight() override { install(nullptr); }
    int menuBarHeight() const override { return m_height; }

private:
    int m_height;
};

// Registered as the handler for file URLs, it records each URL instead of launching a viewer. open
// must be a slot because setUrlHandler invokes it by name.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls.append(url); }
};

} // namespace

TEST_F(MelvaneDlgTest, SelectedRowSetsTheCaptionAndTheView)
{
    // The caption is expected to combine title, duration and folder, followed by the song's
    // instrument and tuning in parentheses.
    addSong("Band/Tune.pro", "{title:Tune}\n{duration:3:05}\n{instrument:Ukulele}\n{tuning:A D F# B}\n[C]Words\n");
    addSong("Another.pro", "{title:Another}\n");
    CMelvaneDlg &w = start();
    QSignalSpy selected(w.songList(), &CSongListDlg::songSelected);
    const QAbstractItemModel *rows = w.songList()->listView()->model();
    // No sort order is assumed: the row whose first column reads Tune is the one selected.
    w.songList()->listView()->selectRow(rows->index(0, 0).data().toString() == "Tune" ? 0 : 1);
    settle();
    ASSERT_FALSE(selected.isEmpty());
    EXPECT_EQ(selected.last().at(0).toInt(), indexOf("Tune"));
    EXPECT_EQ(w.windowTitle(), "Tune 3:05 - Band - Ardentis Melvane (Ukulele A D F# B)");
    ASSERT_NE(w.songView()->currentSong(), nullptr);
    EXPECT_EQ(w.songView()->currentSong()->getTitle(), "Tune");
    EXPECT_EQ(instruments.songInstrument(), "Ukulele");

    // A song with no instrument directive leaves the song instrument empty, so the globally chosen
    // one applies again.
    w.onSongSelected(indexOf("Another"), 0);
    EXPECT_EQ(w.windowTitle(), "Another - Ardentis Melvane");
    EXPECT_EQ(instruments.songInstrument(), "") << "back to the chosen instrument";
}

// -1, an index just past the only song, and a far index all clear the view and drop the caption to
// the plain title.
TEST_F(MelvaneDlgTest, NoSongOrAStaleIndexClearsTheView)
{
    addSong("Tune.pro", "{title:Tune}\n");
    CMelvaneDlg &w = start();
    for (const int index : {-1, 1, 50}) {
        // The song is shown again before each bad index, so every case starts from a populated
        // view.
        w.onSongSelected(indexOf("Tune"), 0);
        ASSERT_NE(w.songView()->currentSong(), nullptr);
        w.onSongSelected(index, 0);
        EXPECT_EQ(w.songView()->currentSong(), nullptr) << index;
        EXPECT_EQ(w.windowTitle(), "Melvane") << index;
    }
}

// The table walks chords and lyrics in turn. Hiding lyrics while chords are hidden shows chords
// again, so both are never off at once. A second ID_HIDE_CHORDS shows chords again. Each item's
// check follows the matching option being 0.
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

// The stored splitter position is clamped when applied. In a 900-wide window, 100 rises to 150 and
// 300 stays. In a 400-wide window, 255 falls to 240. Whatever is applied is written back to
// options when done() closes the window.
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
        // Destroying the window lets the next start() build one that reads the next stored value.
        window.reset();
    }
}

// Find begins from the dialog's findNext signal and moves through the collection to the first
// match, selecting it in both the list and the view. Find Next continues inside the same song
// before going on. When nothing is left, it reports through the user prompt, closes the dialog and
// disables Find Next.
TEST_F(MelvaneDlgTest, FindWalksTheCollectionAndEndsWithAMessage)
{
    addSong("A.pro", "{title:A}\nnothing here\n");
    addSong("B.pro", "{title:B}\nnor here\n");
    addSong("C.pro", "{title:C}\nThe Needle and the needle\n");
    CMelvaneDlg &w = start();
    // prompt.texts collects each message text so the final one can be compared.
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

    // Song C holds two matches, Needle and needle, so the search ignores case. The third search
    // therefore finds nothing.
    w.onCommand(ID_FIND_NEXT);
    settle();
    EXPECT_EQ(prompt.texts, QStringList{"Text needle not found."});
    EXPECT_EQ(w.findDialog(), nullptr);
    EXPECT_FALSE(w.action(ID_FIND_NEXT)->isEnabled());
}

// A menu bar height of 24 still gives 16x15 tool bar images, while 25 gives 32x30.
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

// Hiding the list also unchecks its item. Showing it again keeps the current song and its +2
// transposition.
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

// The first Escape leaves full screen. The second has nothing left to leave and must not close the
// window.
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
    // Any rescanning emission during the presses counts as a failure, because Enter must not
    // reload the list.
    QSignalSpy rescans(w.songList(), &CSongListDlg::rescanning);
    CSong *shown = w.songView()->currentSong();
    ASSERT_NE(shown, nullptr);
    // focusCanvas moves focus to a child of the view. That child is read back from QApplication so
    // the keys go to the widget that really holds focus.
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
        // The receiving widget's class name labels each failure.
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
    // Up to 40 files per folder, in name order, are copied into a folder of the same name under
    // the source directory. The first 12 .pro files get a Favourites tag appended.
    for (const QString folder : {"bluegrass", "chordii", "ukegeeks", "openlp"}) {
        QDir source(QStringLiteral(MELVANE_CORPUS "/") + folder);
        QDir().mkpath(options.sourcedir + "/" + folder);
        const QStringList names = source.entryList(QDir::Files, QDir::Name);
        for (const QString &name : names.mid(0, 40)) {
            const QString target = options.sourcedir + "/" + folder + "/" + name;
            QFile::copy(source.filePath(name), target);
            // ++tagged comes last, so only .pro files within the limit are counted. It is never
            // zero at that point, so it does not change the result.
            if (tagged < 12 && name.endsWith(".pro") && ++tagged) {
                QFile file(target);
                ASSERT_TRUE(file.open(QIODevice::Append));
                file.write("\n{tag: Favourites}\n");
            }
        }
    }
    // Each shot sets its own category, tag and menu bar height, and clears cursongpath before
    // start().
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
        // Up to the first three songs are marked and the list is refilled, so marked rows appear
        // in the pictures.
        for (int i = 0; i < 3 && i < songs.getCount(); ++i)
            songs.getSong(i).setMarked(true);
        w.songList()->fillSongList();
        w.songList()->listView()->selectRow(1);
        settle();
        // The extra wait gives the window time to paint before grab.
        QTest::qWait(200);
        EXPECT_TRUE(w.grab().save(out + "/" + shot.name + ".png")) << shot.name;
        w.windowIcon().pixmap(48).save(out + "/icon-48.png");
        window.reset();
    }
}

// Manual zoom steps change scaleview only while auto-zoom is off. ZOOM_NORMAL sets the scale back
// to 0, also turns auto-zoom off, and then disables itself.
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
        // Each event is one wheel notch of 120 with Ctrl held. Starting from 0, two forward and
        // one back leave scaleview at 1.
        QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w.songView(), &wheel);
    }
    EXPECT_EQ(options.scaleview, 1);
}

// Checks the top-level menu order and the generated items. The transpose items run from +6 down to
// -5, and the capo items from No Capo to 9, with no ID_CAPO_NONE + 10. It also checks the
// shortcuts and the tab bars.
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
    // The menu holding an action is found through its associated objects, and that menu's whole
    // item list is returned. If no menu holds the action, the list is empty.
    auto itemsBeside = [](const QAction *item) {
        for (QObject *holder : item->associatedObjects()) {
            if (auto *menu = qobject_cast<QMenu *>(holder))
                return menu->actions();
        }
        return QList<QAction *>();
    };
    const QList<QAction *> transpose = itemsBeside(w.action(9984));
    // Twelve transposition items, indexes 0 to 11, are followed by a separator at index 12.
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

// Delete is handled only while the visible song list has focus. The song keys apply in both the
// canvas and the list.
TEST_F(MelvaneDlgTest, DeleteKeyAndSongKeysDependOnTheFocus)
{
    addSong("Tune.pro", "{title:Tune}\n");
    CMelvaneDlg &w = start();
    select("Tune");
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    RecordingUserPrompt prompt;
    // Answering Cancel declines the one confirmation that Delete in the list raises.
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

// Stored geometry that runs off the screen is moved back while the size is kept. An x past the
// right edge becomes width minus 500, and a y at the bottom edge becomes height minus 400.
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

// Each Help item except About, Check for Update and the sample song must open a local page. That
// page must lie inside the program data help folder and also exist in the source tree's
// resources/help.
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
    // The handler is removed before any assertion, so an ASSERT that returns early cannot leave it
    // installed.
    QDesktopServices::setUrlHandler("file", &recorder, "open");
    int items = 0;
    for (QAction *item : help->actions()) {
        // About, Check for Update and the sample song open no page.
        if (item->isSeparator() || item == w.action(ID_ABOUT) || item == w.action(ID_CHECK_UPDATE)
            || item == w.action(ID_SAMPLE_SONG))
            continue;
        item->trigger();
        ++items;
    }
    w.onCommand(ID_HELP);
    QDesktopServices::unsetUrlHandler("file");
    // ID_HELP opens one page on top of those opened by the menu items.
    ASSERT_EQ(recorder.urls.size(), items + 1);
    EXPECT_GE(items, 2);
    // The pages lie in the program's data folder, copied there from resources/help.
    const QDir helpFolder(programDataFolder(QCoreApplication::applicationDirPath()) + "/help");
    for (const QUrl &url : recorder.urls) {
        ASSERT_TRUE(url.isLocalFile()) << url.toString().toStdString();
        const QString page = helpFolder.relativeFilePath(url.toLocalFile());
        // A relative path that starts with .. lies outside the help folder.
        EXPECT_FALSE(page.startsWith("..")) << page.toStdString();
        EXPECT_TRUE(QFileInfo::exists(MELVANE_SOURCE_DIR "/resources/help/" + page)) << page.toStdString();
    }
}

// Keys go through the window's shortcut table. Keypad plus twice gives +2 and keypad asterisk
// resets to 0. Ctrl+L hides the list, and F2 shows the Songs page again.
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

#include "MelvaneDlgTest.moc"
