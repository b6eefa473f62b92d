#include "ui/MelvaneDlg.h"

#include "CommandIds.h"
#include "chords/Chords.h"
#include "chords/Instruments.h"
#include "collection/Songs.h"
#include "platform/StringTable.h"
#include "platform/SystemMetrics.h"
#include "platform/Trace.h"
#include "platform/UserPrompt.h"
#include "platform/Version.h"
#include "settings/Options.h"
#include "ui/AutoScrollDlg.h"
#include "ui/CommandTables.h"
#include "ui/FindDlg.h"
#include "ui/KeyDialog.h"
#include "ui/SongListDlg.h"
#include "ui/SongViewDlg.h"
#include "ui/ToolBarIcons.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Where the help pages live; the page names are fixed, the site is ours.
constexpr char helpSiteBase[] = "https://help.ardentis.example/";

// The Transpose items: id c means c - ID_TRANSPOSE_ZERO steps, +6 first.
constexpr int transposeZero = 9990;
// The capo items: id c means fret c - capoBase; the menu offers 1 to 9, the
// tool bar's popup 1 to 15.
constexpr int capoBase = ID_CAPO_NONE;
constexpr int capoMenuFrets = 9;
constexpr int capoPopupFrets = 15;

// The song list's own "Properties..." command.
constexpr int songPropertiesCommand = 32781;

constexpr int splitterHandle = 5;
constexpr int inset = 5;
constexpr int minimumSide = 150;

// Tool bar buttons, in order; 0 is a separator.
constexpr int toolBarButtons[] = {
    ID_SONG_LIST, ID_REFRESH, 0, ID_EDIT_FIND, ID_FIND_NEXT, ID_EDIT_COPY, 0,
    ID_TRANSPOSE_UP, ID_TRANSPOSE_DOWN, ID_TRANSPOSE_RESET, ID_SAVE_TRANSPOSED,
    ID_ALL_SHARPS, ID_ALL_FLATS, ID_CAPO_POPUP, 0,
    ID_AUTOSCROLL_START, ID_AUTOSCROLL_PAUSE,
};

bool isTransposeItem(int id)
{
    return id >= ID_TRANSPOSE_FIRST && id <= ID_TRANSPOSE_LAST;
}

bool isCapoCommand(int id)
{
    return id == ID_NO_CAPO || (id >= ID_CAPO_NONE && id <= ID_CAPO_LAST);
}

// The menu text without its key hint, for tool tips of commands without a string.
QString commandLabel(int id)
{
    return QString::fromUtf16(commandText(id)).section(u'\t', 0, 0).remove(u'&');
}

bool isInside(const QWidget *widget, const QWidget *container)
{
    return widget && container && (widget == container || container->isAncestorOf(widget));
}

} // namespace

CMelvaneDlg::CMelvaneDlg(COptions &options, CSongs &songs, CInstruments &instruments, CChords &chords,
                         QWidget *parent)
    : QDialog(parent)
    , m_options(options)
    , m_songs(songs)
    , m_instruments(instruments)
    , m_chords(chords)
{
    MV_TRACE("CMelvaneDlg::OnInitDialog started");
    setWindowTitle(QStringLiteral("Melvane"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setWindowIcon(programIcon());

    createMenu();
    createToolBar();
    createColumns();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(inset, 0, inset, inset);
    layout->setSpacing(10);
    layout->setMenuBar(m_menuBar);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_splitter, 1);

    // Menu check marks that follow the settings from the start; the display
    // marks are set for either tool bar size.
    updateDisplayMenu();
    updateSortMenu();
    updateCommandStates();

    applyPlacement();

    // Menus are brought up to date when they open; the tool bar and the keys
    // need a cheap regular look.
    auto *idle = new QTimer(this);
    idle->setInterval(300);
    connect(idle, &QTimer::timeout, this, &CMelvaneDlg::updateCommandStates);
    idle->start();
    qApp->installEventFilter(this);
    MV_TRACE("CMelvaneDlg::OnInitDialog finished");
}

CMelvaneDlg::~CMelvaneDlg()
{
    qApp->removeEventFilter(this);
}

// ---- building ---------------------------------------------------------------

QAction *CMelvaneDlg::commandAction(int commandId)
{
    if (QAction *existing = m_actions.value(commandId))
        return existing;
    auto *action = new QAction(QString::fromUtf16(commandText(commandId)), this);
    // Keys work anywhere in the window, with or without the menu bar.
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    connect(action, &QAction::triggered, this, [this, commandId] { onCommand(commandId); });
    m_actions.insert(commandId, action);
    return action;
}

void CMelvaneDlg::createMenu()
{
    m_menuBar = new QMenuBar(this);
    QHash<QString, QMenu *> popups;
    buildMenuBar(
        m_menuBar, [this](int id) { return commandAction(id); },
        [this, &popups](const QString &text, QMenu *menu) {
            connect(menu, &QMenu::aboutToShow, this, &CMelvaneDlg::updateCommandStates);
            popups.insert(text, menu);
        });
    // The numbered items go around the table's own ones once those are in.
    if (QMenu *transpose = popups.value(QStringLiteral("Transpose")))
        createTransposeItems(transpose);
    if (QMenu *capo = popups.value(QStringLiteral("Capo")))
        createCapoItems(capo);
    for (const int id : {ID_SONG_LIST, ID_SORT_TITLE, ID_SORT_SUBTITLE, ID_SORT_KEY, ID_SORT_DATE, ID_COLUMN_KEY,
                         ID_COLUMN_TIME, ID_FULLSCREEN, ID_AUTOZOOM, ID_HIDE_CHORDS, ID_HIDE_LYRICS,
                         ID_INLINE_CHORDS, ID_MARK_CHORDS_BRACKETS, ID_CHORD_DIAGRAMS, ID_CENTER_TITLE,
                         ID_CENTER_NARROW, ID_ALL_FLATS, ID_ALL_SHARPS})
        commandAction(id)->setCheckable(true);

    // Keys, including those of commands without a menu item.
    QHash<int, QList<QKeySequence>> keys;
    for (const Accelerator &key : acceleratorTable())
        keys[key.commandId].append(key.keys);
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        commandAction(it.key())->setShortcuts(it.value());
}

void CMelvaneDlg::createTransposeItems(QMenu *transposeMenu)
{
    QAction *before = transposeMenu->actions().value(0);
    for (int id = ID_TRANSPOSE_FIRST; id <= ID_TRANSPOSE_LAST; ++id) {
        const int steps = transposeZero - id;
        QAction *item = commandAction(id);
        item->setText(steps > 0 ? QStringLiteral("+%1").arg(steps) : QString::number(steps));
        item->setCheckable(true);
        transposeMenu->insertAction(before, item);
        m_transposeItems.append(item);
    }
}

void CMelvaneDlg::createCapoItems(QMenu *capoMenu)
{
    QAction *none = commandAction(ID_NO_CAPO);
    none->setCheckable(true);
    m_capoItems.append(none);
    for (int fret = 1; fret <= capoMenuFrets; ++fret) {
        QAction *item = commandAction(capoBase + fret);
        item->setText(QString::number(fret));
        item->setCheckable(true);
        capoMenu->addAction(item);
        m_capoItems.append(item);
    }
}

void CMelvaneDlg::createToolBar()
{
    m_toolBar = new QToolBar(this);
    const int menuHeight = SystemMetrics::current().menuBarHeight();
    MV_TRACE("item height %d", menuHeight);
    const bool large = menuHeight > 24;
    const QSize imageSize = large ? QSize(32, 30) : QSize(16, 15);
    m_toolBar->setIconSize(imageSize);
    if (large)
        m_toolBar->setFixedHeight(32 + 2 * m_toolBar->contentsMargins().top());
    m_toolBar->setFloatable(false);
    m_toolBar->setMovable(false);
    for (const int id : toolBarButtons) {
        if (id == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction *action = commandAction(id);
        action->setIcon(toolBarIcon(id, imageSize));
        const QString tip = loadString(id);
        action->setToolTip(tip.isEmpty() ? commandLabel(id) : tip.section(u'\n', 0, 0).replace(u'\t', u' '));
        m_toolBar->addAction(action);
    }
}

void CMelvaneDlg::createColumns()
{
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setHandleWidth(splitterHandle);
    m_splitter->setChildrenCollapsible(false);

    QFont tabFont = font();
    if (!m_options.listfont.fontName.isEmpty())
        tabFont = QFont(m_options.listfont.fontName, m_options.listfont.size);

    // Each column keeps 5 pixels off the splitter's line.
    auto makeColumn = [&](QStackedWidget **pages, QTabBar **tabs, int leftGap, int rightGap) {
        auto *column = new QWidget(m_splitter);
        auto *layout = new QVBoxLayout(column);
        layout->setContentsMargins(leftGap, 0, rightGap, 0);
        layout->setSpacing(5);
        *pages = new QStackedWidget(column);
        *tabs = new QTabBar(column);
        (*tabs)->setShape(QTabBar::RoundedSouth);
        (*tabs)->setDrawBase(false);
        (*tabs)->setFont(tabFont);
        layout->addWidget(*pages, 1);
        layout->addWidget(*tabs, 0, Qt::AlignLeft);
        return column;
    };

    // Left: the song list; the playlists join as a second page later.
    m_leftColumn = makeColumn(&m_leftPages, &m_leftTabs, 0, inset);
    m_songList = new CSongListDlg(m_songs, m_options, m_leftPages);
    m_songList->saveEditedSong = [this] { return saveEditedSong(); };
    m_leftPages->addWidget(m_songList);
    m_leftTabs->addTab(loadString(17));
    m_leftTabs->setTabToolTip(0, loadString(21));

    // Right: the song view; the editor joins as a second page later.
    QWidget *rightColumn = makeColumn(&m_rightPages, &m_rightTabs, inset, 0);
    m_view = new CSongViewDlg(m_options, m_instruments, m_chords, m_rightPages);
    m_view->isFullScreen = [this] { return m_fullScreen; };
    m_rightPages->addWidget(m_view);
    m_rightTabs->addTab(loadString(19));
    m_rightTabs->setTabToolTip(0, loadString(23));

    connect(m_leftTabs, &QTabBar::currentChanged, this, &CMelvaneDlg::leftPageChanged);
    connect(m_rightTabs, &QTabBar::currentChanged, this, &CMelvaneDlg::rightPageChanged);
    connect(m_songList, &CSongListDlg::songSelected, this, &CMelvaneDlg::onSongSelected, Qt::QueuedConnection);
    connect(m_songList, &CSongListDlg::refreshSongs, this, &CMelvaneDlg::onRefreshSongs, Qt::QueuedConnection);
    connect(m_songList, &CSongListDlg::sortChanged, this, &CMelvaneDlg::updateSortMenu);
    // Direct: the view lets go before a rescan inside the pane destroys its
    // song. Afterwards a new song may sit at the old address, and the view
    // would take it for the same song, keeping its capo.
    connect(m_songList, &CSongListDlg::rescanning, this, [this] { m_view->setSong(nullptr); });
    connect(m_songList, &CSongListDlg::selectionChanged, this, &CMelvaneDlg::listSelectionChanged);
    connect(m_songList, &CSongListDlg::mainWindowCommand, this, &CMelvaneDlg::onCommand, Qt::QueuedConnection);
    connect(m_view, &CSongViewDlg::commandRequested, this, &CMelvaneDlg::onCommand);

    // Each side keeps at least 150 pixels: the left one measured from the
    // window's edge, so the bar's left edge never comes before x = 150.
    // The pages' own wishes must not widen that.
    m_leftColumn->setMinimumWidth(minimumSide - inset);
    m_leftPages->setMinimumWidth(minimumSide - 2 * inset);
    rightColumn->setMinimumWidth(minimumSide);
    m_rightPages->setMinimumWidth(minimumSide - inset);
    // A thin line in the middle of the bar shows where to drag; styled on
    // the bar alone, so the panes keep the plain style.
    m_splitter->handle(1)->setAttribute(Qt::WA_StyledBackground);
    m_splitter->handle(1)->setStyleSheet(QStringLiteral(
        "QSplitterHandle { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0.39 transparent,"
        " stop:0.4 #a0a0a0, stop:0.6 #a0a0a0, stop:0.61 transparent); }"));
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_xsplitter = qMax(m_options.xsplitter, minimumSide);
    m_splitter->setSizes({m_xsplitter - inset, qMax(minimumSide, m_options.cx - m_xsplitter - splitterHandle - inset)});
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] { m_xsplitter = splitterPosition(); });

    // The application scanned the song folder a moment ago: fill the list
    // from that scan instead of scanning 50,000 files a second time. The
    // combo's choice is applied as the user's own: a stored category that
    // is gone is forgotten, so new songs never land in it.
    m_songList->refill();
}

// ---- placement ---------------------------------------------------------------

void CMelvaneDlg::applyPlacement()
{
    QRect screen;
    if (const QScreen *primary = QGuiApplication::primaryScreen()) {
        screen = primary->virtualGeometry();
        if (screen.width() == 0 || screen.height() == 0)
            screen = primary->availableGeometry();
    }
    int x = m_options.x;
    int y = m_options.y;
    int cx = m_options.cx;
    int cy = m_options.cy;
    if (x >= 0 && y >= 0 && screen.isValid()) {
        if (x + cx > screen.width())
            x = screen.width() - cx;
        if (y + cy > screen.height())
            y = screen.height() - cy;
        if (x < 0 && cx <= screen.width())
            x = 0;
        if (y < 0 && cy <= screen.height())
            y = 0;
    }
    if (x < 0 || y < 0) {
        if (screen.isValid()) {
            cx = qMin(cx, screen.width());
            cy = qMin(cy, screen.height());
        }
        resize(cx, cy);
        if (screen.isValid())
            move(screen.center() - rect().center());
    } else {
        setGeometry(x, y, cx, cy);
    }
    if (m_options.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void CMelvaneDlg::storePlacement()
{
    if (m_fullScreen)
        toggleFullScreen();
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    m_options.maximized = isMaximized() ? 1 : 0;
    m_options.x = normal.x();
    m_options.y = normal.y();
    m_options.cx = normal.width();
    m_options.cy = normal.height();
    m_options.xsplitter = m_songListShown ? splitterPosition() : m_xsplitter;
}

int CMelvaneDlg::splitterPosition() const
{
    const QList<int> sizes = m_splitter->sizes();
    if (sizes.isEmpty() || !m_leftColumn->isVisibleTo(this))
        return m_xsplitter;
    return m_splitter->geometry().x() + sizes.first();
}

void CMelvaneDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_published)
        return;
    m_published = true;
    // The list's columns share out its real width only now.
    m_songList->adjustColumnWidths();
    emit published();
    // For timing the start: the song list is filled and sorted by now.
    if (qEnvironmentVariableIsSet("MELVANE_QUIT_WHEN_SHOWN"))
        QTimer::singleShot(0, this, &QDialog::close);
}

void CMelvaneDlg::keyPressEvent(QKeyEvent *event)
{
    // Esc leaves full screen and otherwise never closes the main window;
    // the close button does.
    if (event->key() == Qt::Key_Escape) {
        if (m_fullScreen)
            toggleFullScreen();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool CMelvaneDlg::eventFilter(QObject *watched, QEvent *event)
{
    // Ctrl with the wheel zooms wherever the pointer is in this window.
    if (event->type() == QEvent::Wheel && watched->isWidgetType()) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        if ((wheel->modifiers() & Qt::ControlModifier) && isInside(static_cast<QWidget *>(watched), this)) {
            const int delta = wheel->angleDelta().y();
            if (delta != 0)
                onCommand(delta < 0 ? ID_ZOOM_MINUS : ID_ZOOM_PLUS);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CMelvaneDlg::done(int result)
{
    saveEditedSong();
    storePlacement();
    closeFindDialog();
    MV_TRACE("Destroying CMelvaneDlg");
    // The song list and the view point into the collection, which the
    // application clears once the window is gone.
    m_view->setSong(nullptr);
    QDialog::done(result);
}

// ---- pages ---------------------------------------------------------------------

void CMelvaneDlg::selectPage(Tab tab, int index)
{
    QTabBar *bar = tabBar(tab);
    if (index < 0 || index >= bar->count())
        return;
    if (bar->currentIndex() == index) {
        // The handling runs even when the page is selected already.
        tab == LeftTabs ? leftPageChanged(index) : rightPageChanged(index);
        return;
    }
    bar->setCurrentIndex(index);
}

void CMelvaneDlg::leftPageChanged(int index)
{
    m_leftPages->setCurrentIndex(index);
    if (index != 0)
        return;
    m_songList->adjustColumnWidths();
    m_songList->listView()->setFocus();
    refreshSongList();
}

void CMelvaneDlg::rightPageChanged(int index)
{
    // A PDF is never edited; until the editor exists the view is the only page.
    m_rightPages->setCurrentIndex(index);
}

void CMelvaneDlg::showSongsPage()
{
    if (!m_songListShown)
        toggleSongList();
    // Only a real change of page runs its handling, which rescans the folder.
    if (m_leftTabs->currentIndex() != 0)
        selectPage(LeftTabs, 0);
}

void CMelvaneDlg::toggleSongList()
{
    m_songListShown = !m_songListShown;
    if (!m_songListShown) {
        m_xsplitter = splitterPosition();
        m_leftColumn->hide();
        m_view->focusCanvas();
    } else {
        const int steps = m_view->getTransposition();
        m_view->setSong(nullptr);
        m_leftColumn->show();
        m_splitter->setSizes({m_xsplitter - inset, m_splitter->width() - m_xsplitter});
        selectPage(LeftTabs, m_leftTabs->currentIndex());
        // After the song list's own selection has arrived.
        if (steps != 0)
            QMetaObject::invokeMethod(this, [this, steps] { setTranspose(steps); }, Qt::QueuedConnection);
    }
    updateCommandStates();
}

void CMelvaneDlg::toggleFullScreen()
{
    m_fullScreen = !m_fullScreen;
    if (m_fullScreen) {
        m_wasMaximized = isMaximized();
        m_menuBar->hide();
        m_toolBar->hide();
        showFullScreen();
    } else {
        m_menuBar->show();
        m_toolBar->show();
        if (m_wasMaximized)
            showMaximized();
        else
            showNormal();
    }
    commandAction(ID_FULLSCREEN)->setChecked(m_fullScreen);
}

// ---- selection -------------------------------------------------------------------

void CMelvaneDlg::onSongSelected(int index, int focusTarget)
{
    if (index >= 0 && index < m_songs.getCount() && !m_songs.getSong(index).isDeleted()) {
        CSong &song = m_songs.getSong(index);
        MV_TRACE("OnSelSong %d %s", index, qPrintable(song.getTitle()));
        applySongInstrument(m_instruments, m_chords, song.getInstrument(), song.getTuning());
        // The view takes the song's playing time or tempo for auto-scrolling.
        if (m_foundText.songIndex == index) {
            m_view->setSong(&song, m_foundText.start, m_foundText.length);
            m_view->scrollToTextPosition(m_foundText.start);
        } else {
            m_view->setSong(&song);
        }
        m_foundText = {};
        if (m_view->getTransposition() != 0)
            m_view->setTransposition(0);
        setWindowTitle(captionFor(song));
        if (song.isPdf())
            selectPage(RightTabs, 0);
    } else {
        MV_TRACE("OnSelSong %d not found", index);
        m_view->setSong(nullptr);
        setWindowTitle(QStringLiteral("Melvane"));
    }
    updateCommandStates();
    if (focusTarget == 1 && m_songListShown)
        m_songList->listView()->setFocus();
    else
        m_view->focusCanvas();
    MV_TRACE("OnSelSong done");
}

QString CMelvaneDlg::captionFor(const CSong &song) const
{
    QString caption = song.getTitle();
    if (const int seconds = song.getDuration(); seconds > 0)
        caption += QStringLiteral(" %1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (!song.getCategory().isEmpty())
        caption += QStringLiteral(" - ") + song.getCategory();
    caption += QStringLiteral(" - Ardentis Melvane");
    if (m_songListShown && m_leftTabs->currentIndex() == 0)
        caption += m_songList->selectionSummary();
    if (const QString instrument = song.getInstrument(); !instrument.isEmpty()) {
        const QString tuning = song.getTuning();
        caption += QStringLiteral(" (") + instrument + (tuning.isEmpty() ? QString() : u' ' + tuning) + u')';
    }
    return caption;
}

void CMelvaneDlg::listSelectionChanged()
{
    CSong *shown = m_view->currentSong();
    if (!shown)
        return;
    bool alive = false;
    for (int i = 0; i < m_songs.getCount() && !alive; ++i)
        alive = &m_songs.getSong(i) == shown;
    if (!alive) {
        // The pane rescanned; its selection report brings the song back.
        m_view->setSong(nullptr);
        return;
    }
    setWindowTitle(captionFor(*shown));
}

void CMelvaneDlg::onRefreshSongs()
{
    MV_TRACE("OnRefreshSongs");
    refreshSongList();
}

void CMelvaneDlg::refreshSongList()
{
    m_view->setSong(nullptr);
    m_songList->refresh();
}

bool CMelvaneDlg::saveEditedSong()
{
    return true;
}

void CMelvaneDlg::setTranspose(int steps)
{
    m_view->setTransposition(steps);
    updateTransposeMenu();
}

CSong *CMelvaneDlg::shownTextSong() const
{
    CSong *song = m_view->currentSong();
    return song && !song->isPdf() ? song : nullptr;
}

bool CMelvaneDlg::viewVisible() const
{
    return m_view->isVisibleTo(this) && m_rightPages->currentWidget() == m_view;
}

bool CMelvaneDlg::songKeysApply() const
{
    if (!viewVisible())
        return false;
    const QWidget *focus = QApplication::focusWidget();
    return isInside(focus, m_view) || (m_songListShown && isInside(focus, m_songList));
}

bool CMelvaneDlg::handleDeleteKey()
{
    if (!m_songListShown || m_leftTabs->currentIndex() != 0)
        return false;
    if (QApplication::focusWidget() != m_songList->listView())
        return false;
    onCommand(ID_DELETE_SONGS);
    return true;
}

// ---- command states ------------------------------------------------------------------

std::optional<bool> CMelvaneDlg::autoScrollCommandEnabled(int id) const
{
    if (id != ID_AUTO_SCROLL && id != ID_AUTOSCROLL_START && id != ID_AUTOSCROLL_PAUSE)
        return std::nullopt;
    // Auto-zoom fits the song to the window: there is nothing to scroll.
    const bool scrollable = viewVisible() && shownTextSong() && m_options.autozoom == 0;
    if (id == ID_AUTOSCROLL_START)
        return scrollable && !m_view->isAutoScrolling();
    if (id == ID_AUTOSCROLL_PAUSE)
        return scrollable && m_view->isAutoScrolling();
    return scrollable;
}

bool CMelvaneDlg::isCommandEnabled(int id) const
{
    if (const std::optional<bool> autoScroll = autoScrollCommandEnabled(id))
        return *autoScroll;
    const bool listShown = m_songListShown && m_leftTabs->currentIndex() == 0;
    const CSong *song = shownTextSong();
    if (isTransposeItem(id))
        return song;
    if (isCapoCommand(id) || id == ID_CAPO_POPUP || id == ID_SET_KEY)
        return viewVisible() && song;
    switch (id) {
    case ID_DELETE_SONGS:
        return listShown && m_songList->listView()->selectionModel()
               && m_songList->listView()->selectionModel()->hasSelection();
    case ID_FIND_NEXT:
        return m_findDialog;
    case ID_ZOOM_PLUS:
    case ID_ZOOM_MINUS:
        return !viewVisible() || m_options.autozoom == 0;
    case ID_ZOOM_NORMAL:
        return viewVisible() ? (m_options.scaleview != 0 || m_options.autozoom != 0) : m_options.scaleeditview != 0;
    case ID_PREVIOUS_SONG:
    case ID_NEXT_SONG:
        // With the list hidden the songs still turn over: the view shows the
        // list's neighbour.
        return m_leftTabs->currentIndex() == 0 && m_songList->canSelectNeighbour(id == ID_NEXT_SONG);
    case ID_TRANSPOSE_UP:
    case ID_TRANSPOSE_DOWN:
    case ID_ALL_FLATS:
    case ID_ALL_SHARPS:
        return song && viewVisible();
    case ID_TRANSPOSE_RESET:
        return viewVisible() && m_view->getTransposition() != 0;
    case ID_SAVE_TRANSPOSED: {
        QChar accidental;
        const int steps = m_view->getTransposition(&accidental);
        return viewVisible() && song && (steps != 0 || !accidental.isNull());
    }
    case ID_TO_NNS:
    case ID_FROM_NNS:
        return song && !song->getChords().isEmpty() && song->usesNashvilleNumbers() == (id == ID_FROM_NNS);
    case ID_RENAME_FILES:
    case ID_RENAME_TITLES:
    case ID_EDIT_COPY:
        return listShown;
    default:
        return true;
    }
}

void CMelvaneDlg::updateCommandStates()
{
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        it.value()->setEnabled(isCommandEnabled(it.key()));
    commandAction(ID_SONG_LIST)->setChecked(m_songListShown);
    commandAction(ID_FULLSCREEN)->setChecked(m_fullScreen);
    commandAction(ID_AUTOZOOM)->setChecked(m_options.autozoom != 0);
    commandAction(ID_INLINE_CHORDS)->setChecked(m_options.inlinechords != 0);
    commandAction(ID_MARK_CHORDS_BRACKETS)->setChecked(m_options.markChordsWithBrackets != 0);
    commandAction(ID_CENTER_TITLE)->setChecked(m_options.leftAlignedTitle == 0);
    commandAction(ID_CENTER_NARROW)->setChecked(m_options.centerNarrowSongs != 0);
    commandAction(ID_COLUMN_TIME)->setChecked(m_options.showTimeColumn != 0);
    commandAction(ID_COLUMN_KEY)->setChecked(m_options.showKeyColumn != 0);
    updateTransposeMenu();
    updateCapoMenu();
}

void CMelvaneDlg::updateTransposeMenu()
{
    int steps = 0;
    QChar accidental;
    if (viewVisible())
        steps = m_view->getTransposition(&accidental);
    for (int position = 0; position < m_transposeItems.size(); ++position)
        m_transposeItems[position]->setChecked(steps == 6 - position);
    commandAction(ID_ALL_SHARPS)->setChecked(accidental == u'#');
    commandAction(ID_ALL_FLATS)->setChecked(accidental == u'b');
}

void CMelvaneDlg::updateCapoMenu()
{
    const CSong *song = m_view->currentSong();
    const int capo = song ? song->getCapo() : 0;
    for (int position = 0; position < m_capoItems.size(); ++position)
        m_capoItems[position]->setChecked(position == capo);
}

void CMelvaneDlg::updateSortMenu()
{
    const int byType[] = {ID_SORT_TITLE, ID_SORT_SUBTITLE, ID_SORT_DATE, ID_SORT_KEY};
    for (int type = 0; type < 4; ++type)
        commandAction(byType[type])->setChecked(m_options.sorttype == type);
}

void CMelvaneDlg::updateDisplayMenu()
{
    commandAction(ID_HIDE_CHORDS)->setChecked(m_options.showChords == 0);
    commandAction(ID_HIDE_LYRICS)->setChecked(m_options.showLyrics == 0);
    commandAction(ID_CHORD_DIAGRAMS)->setChecked(m_options.showChordDiagrams != 0);
}

// ---- commands -------------------------------------------------------------------------

bool CMelvaneDlg::runAutoScrollCommand(int id)
{
    switch (id) {
    case ID_AUTO_SCROLL:
        toggleAutoScrollWindow();
        return true;
    case ID_AUTOSCROLL_START:
        m_view->startAutoScroll();
        return true;
    case ID_AUTOSCROLL_PAUSE:
        m_view->stopAutoScroll();
        return true;
    default:
        return false;
    }
}

// F5: hides the auto-scroll window (which stops scrolling), or shows it and
// starts scrolling.
void CMelvaneDlg::toggleAutoScrollWindow()
{
    if (!m_autoScroll) {
        m_autoScroll = new CAutoScrollDlg(m_options, *m_view, this);
        m_autoScroll->setTempo(m_view->tempo());
    }
    if (m_autoScroll->isVisible()) {
        m_autoScroll->hide();
        return;
    }
    m_autoScroll->show();
    m_autoScroll->raise();
    m_autoScroll->activateWindow();
    m_autoScroll->start();
}

void CMelvaneDlg::onCommand(int id)
{
    emit commandReceived(id);
    // Keys may arrive between two state updates; a disabled command never runs.
    if (!isCommandEnabled(id))
        return;
    if (runAutoScrollCommand(id)) {
        updateCommandStates();
        return;
    }
    if (isTransposeItem(id)) {
        transposeTo(transposeZero - id);
    } else if (isCapoCommand(id)) {
        setCapo(id == ID_NO_CAPO ? 0 : id - capoBase);
    } else {
        switch (id) {
        case ID_OPEN_DIRECTORY:
            // A chosen folder's rescan takes the song from the view first;
            // a cancelled choice leaves the song shown.
            showSongsPage();
            m_songList->chooseSongDirectory();
            break;
        case ID_DELETE_SONGS: deleteSelectedSongs(); break;
        case ID_QUIT: close(); break;
        case ID_EDIT_COPY: m_songList->copySelectionToClipboard(); break;
        case ID_EDIT_FIND: find(); break;
        case ID_FIND_NEXT: findNext(); break;
        case ID_MARK_CURRENT: m_songList->markCurrentSong(); break;
        case ID_MARK_ALL: m_songList->markAllSongs(); break;
        case ID_SONG_LIST: toggleSongList(); break;
        case ID_SORT_TITLE: sortBy(0); break;
        case ID_SORT_SUBTITLE: sortBy(1); break;
        case ID_SORT_DATE: sortBy(2); break;
        case ID_SORT_KEY: sortBy(3); break;
        case ID_COLUMN_KEY: toggleColumn(&m_options.showKeyColumn); break;
        case ID_COLUMN_TIME: toggleColumn(&m_options.showTimeColumn); break;
        case ID_COLUMN_AUTOSIZE:
            m_options.colwidth[0] = 0;
            m_songList->adjustColumnWidths();
            break;
        case ID_FULLSCREEN: toggleFullScreen(); break;
        case ID_ZOOM_PLUS: zoom(1); break;
        case ID_ZOOM_MINUS: zoom(-1); break;
        case ID_ZOOM_NORMAL: zoomNormal(); break;
        case ID_AUTOZOOM:
            m_options.autozoom = !m_options.autozoom;
            m_view->relayout();
            break;
        case ID_REFRESH:
            refreshSongList();
            m_view->relayout();
            break;
        case ID_PREVIOUS_SONG:
        case ID_NEXT_SONG:
            m_songList->selectNeighbour(id == ID_NEXT_SONG);
            m_view->focusCanvas();
            break;
        case ID_HIDE_CHORDS:
        case ID_HIDE_LYRICS:
        case ID_INLINE_CHORDS:
        case ID_MARK_CHORDS_BRACKETS:
        case ID_CHORD_DIAGRAMS:
        case ID_CENTER_TITLE:
        case ID_CENTER_NARROW: toggleDisplay(id); break;
        case ID_TRANSPOSE_UP: transposeTo(m_view->getTransposition() + 1); break;
        case ID_TRANSPOSE_DOWN: transposeTo(m_view->getTransposition() - 1); break;
        case ID_TRANSPOSE_RESET:
            m_view->setAccidentals(false, false);
            transposeTo(0);
            break;
        case ID_ALL_FLATS: toggleAccidental(u'b'); break;
        case ID_ALL_SHARPS: toggleAccidental(u'#'); break;
        case ID_SAVE_TRANSPOSED: saveTransposed(); break;
        case ID_CAPO_POPUP: showCapoPopup(); break;
        case ID_SET_KEY: setKey(); break;
        case ID_TO_NNS: convertNashville(true); break;
        case ID_FROM_NNS: convertNashville(false); break;
        case ID_RENAME_FILES: renameFiles(); break;
        case ID_RENAME_TITLES: renameTitles(); break;
        case ID_HELP:
        case ID_USER_MANUAL: openHelpPage(QStringLiteral("melvane/windows.html")); break;
        case ID_CHORDPRO_FORMAT: openHelpPage(QStringLiteral("melvane/chordproformat.html")); break;
        case ID_ABOUT: showAbout(); break;
        case ID_PAGE_SONGS: {
            // Showing the column runs the Songs page's handling already; a
            // second run would rescan again and lose the kept transposition.
            const bool handledByShowing = !m_songListShown && m_leftTabs->currentIndex() == 0;
            if (!m_songListShown)
                toggleSongList();
            if (!handledByShowing)
                selectPage(LeftTabs, 0);
            break;
        }
        case ID_SONG_PROPERTIES:
            if (m_songListShown)
                m_songList->onCommand(songPropertiesCommand);
            break;
        case ID_PAGE_VIEW:
            selectPage(RightTabs, 0);
            m_view->focusCanvas();
            break;
        default:
            MV_TRACE("Command %d has no handler", id);
            break;
        }
    }
    updateCommandStates();
}

void CMelvaneDlg::transposeTo(int steps)
{
    if (!viewVisible())
        return; // the editor's text transposition arrives with the editor
    MV_TRACE("Transpose %d", steps);
    m_view->setTransposition(steps);
    updateTransposeMenu();
}

void CMelvaneDlg::toggleAccidental(QChar accidental)
{
    QChar current;
    m_view->getTransposition(&current);
    const bool on = current != accidental;
    m_view->setAccidentals(on && accidental == u'b', on && accidental == u'#');
    updateTransposeMenu();
}

void CMelvaneDlg::saveTransposed()
{
    CSong *song = shownTextSong();
    if (!song || !saveEditedSong())
        return;
    QChar accidental;
    const int steps = m_view->getTransposition(&accidental);
    m_songList->stopDirectoryWatch();
    song->transposeText(steps, accidental);
    song->save();
    m_songList->startDirectoryWatch();
    m_view->setAccidentals(false, false);
    m_view->setTransposition(0);
    m_view->relayout();
    updateTransposeMenu();
    m_songList->updateKeyColumn();
}

void CMelvaneDlg::setCapo(int fret)
{
    if (!saveEditedSong())
        return;
    MV_TRACE("Capo %d", fret);
    // The capo goes on the song shown: with several rows selected the
    // list's first one may be another song.
    CSong *song = m_view->currentSong();
    if (!song)
        song = m_songList->getSelectedSong();
    if (!song || song->isPdf())
        return;
    m_songList->stopDirectoryWatch();
    song->setCapo(fret);
    song->save();
    m_songList->startDirectoryWatch();
    if (viewVisible() && m_view->currentSong() == song)
        m_view->setCapo(fret);
    updateCapoMenu();
}

void CMelvaneDlg::showCapoPopup()
{
    QMenu popup(this);
    popup.addAction(loadString(32860))->setData(capoBase);
    for (int fret = 1; fret <= capoPopupFrets; ++fret)
        popup.addAction(QStringLiteral("Capo %1").arg(fret))->setData(capoBase + fret);
    if (const QAction *chosen = popup.exec(QCursor::pos()))
        onCommand(chosen->data().toInt());
}

void CMelvaneDlg::setKey()
{
    CSong *song = shownTextSong();
    if (!song || !saveEditedSong())
        return;
    CKeyDialog dialog(song->getKey(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_songList->stopDirectoryWatch();
    song->setKey(dialog.key());
    song->save();
    m_songList->startDirectoryWatch();
    refreshSongList();
}

void CMelvaneDlg::convertNashville(bool toNumbers)
{
    CSong *song = shownTextSong();
    if (!song || !saveEditedSong())
        return;
    m_songList->stopDirectoryWatch();
    toNumbers ? song->convertToNashville() : song->convertFromNashville();
    song->save();
    m_songList->startDirectoryWatch();
    refreshSongList();
}

void CMelvaneDlg::sortBy(int sortType)
{
    if (m_options.sorttype != sortType) {
        m_options.sorttype = sortType;
        // Dates start with the newest song, texts from A.
        m_options.sortreverse = sortType == 2 ? 1 : 0;
    } else {
        m_options.sortreverse = !m_options.sortreverse;
    }
    m_songList->fillSongList();
    updateSortMenu();
}

void CMelvaneDlg::toggleColumn(int *setting)
{
    *setting = !*setting;
    // A column switched on needs its values, which a fill reads.
    if (*setting)
        m_songList->fillSongList();
    m_songList->adjustColumnWidths();
}

void CMelvaneDlg::toggleDisplay(int id)
{
    switch (id) {
    case ID_HIDE_CHORDS:
        m_options.showChords = !m_options.showChords;
        // Chords and lyrics are never hidden together.
        if (!m_options.showChords)
            m_options.showLyrics = 1;
        break;
    case ID_HIDE_LYRICS:
        m_options.showLyrics = !m_options.showLyrics;
        if (!m_options.showLyrics)
            m_options.showChords = 1;
        break;
    case ID_INLINE_CHORDS: m_options.inlinechords = !m_options.inlinechords; break;
    case ID_MARK_CHORDS_BRACKETS: m_options.markChordsWithBrackets = !m_options.markChordsWithBrackets; break;
    case ID_CHORD_DIAGRAMS: m_options.showChordDiagrams = !m_options.showChordDiagrams; break;
    case ID_CENTER_TITLE: m_options.leftAlignedTitle = !m_options.leftAlignedTitle; break;
    case ID_CENTER_NARROW: m_options.centerNarrowSongs = !m_options.centerNarrowSongs; break;
    default: return;
    }
    updateDisplayMenu();
    if (viewVisible())
        m_view->relayout();
}

void CMelvaneDlg::zoom(int delta)
{
    if (viewVisible()) {
        m_options.scaleview += delta;
        m_view->relayout();
    } else {
        m_options.scaleeditview += delta;
    }
}

void CMelvaneDlg::zoomNormal()
{
    if (viewVisible()) {
        m_options.scaleview = 0;
        m_options.autozoom = 0;
    } else {
        m_options.scaleeditview = 0;
    }
    m_view->relayout();
    commandAction(ID_AUTOZOOM)->setChecked(m_options.autozoom != 0);
}

void CMelvaneDlg::deleteSelectedSongs()
{
    const QList<CSong *> songs = m_songList->getSelectedSongs();
    if (songs.isEmpty() || !saveEditedSong())
        return;
    QString text = loadString(12);
    for (const CSong *song : songs)
        text += u'\n' + song->getTitle();
    if (showMessage(text, UserPrompt::Icon::Warning, UserPrompt::Buttons::OkCancel) != UserPrompt::Answer::Ok)
        return;
    // The next song stays, also after several songs or the list's last one.
    m_songList->selectPastSelection();
    m_view->setSong(nullptr);
    m_songList->stopDirectoryWatch();
    QStringList kept;
    for (CSong *song : songs) {
        if (!song->deleteFile())
            kept.append(song->getPath());
    }
    m_songList->startDirectoryWatch();
    onRefreshSongs();
    // Only a trash can take the songs back; without one the files stay.
    if (!kept.isEmpty())
        showMessage(formatMessage(loadString(40401), {kept.join(u'\n')}), UserPrompt::Icon::Error);
}

QList<CSong *> CMelvaneDlg::songsForRenaming() const
{
    QList<CSong *> songs = m_songList->getSelectedSongs();
    if (songs.size() != 1)
        return songs;
    // One selected song stands for every song listed: ask the list with all
    // rows selected, quietly, then put the selection back.
    QItemSelectionModel *selection = m_songList->listView()->selectionModel();
    QAbstractItemModel *model = m_songList->listView()->model();
    if (!selection || !model || model->rowCount() == 0)
        return songs;
    const QItemSelection before = selection->selection();
    const QSignalBlocker quiet(selection);
    selection->select(QItemSelection(model->index(0, 0), model->index(model->rowCount() - 1, 0)),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    songs = m_songList->getSelectedSongs();
    selection->select(before, QItemSelectionModel::ClearAndSelect);
    return songs;
}

void CMelvaneDlg::renameFiles()
{
    BatchRename rename;
    rename.doneString = 33;
    rename.confirmString = 34;
    rename.propose = [](const CSong &song, QString *before, QString *after) {
        QString path;
        if (!song.proposedFileName(&path))
            return false;
        *before = QFileInfo(song.getPath()).fileName();
        *after = QFileInfo(path).fileName();
        return true;
    };
    rename.apply = [](CSong &song) { return song.renameFileToTitle(); };
    runBatchRename(rename);
}

void CMelvaneDlg::renameTitles()
{
    BatchRename rename;
    rename.doneString = 35;
    rename.confirmString = 36;
    rename.propose = [](const CSong &song, QString *before, QString *after) {
        QString subtitle;
        if (!song.titleFromFileName(after, &subtitle))
            return false;
        *before = song.getTitle();
        return true;
    };
    rename.apply = [](CSong &song) { return song.renameTitleToFile(); };
    runBatchRename(rename);
}

// Counts the songs the rename would change, shows one example and asks;
// then renames them with the directory watch paused and reports the count.
void CMelvaneDlg::runBatchRename(const BatchRename &rename)
{
    if (!saveEditedSong())
        return;
    QList<CSong *> changing;
    QString before;
    QString after;
    for (CSong *song : songsForRenaming()) {
        QString songBefore;
        QString songAfter;
        if (song->isPdf() || !rename.propose(*song, &songBefore, &songAfter))
            continue;
        changing.append(song);
        before = songBefore;
        after = songAfter;
    }
    if (changing.isEmpty()) {
        showMessage(formatMessage(loadString(rename.doneString), {QStringLiteral("0")}),
                    UserPrompt::Icon::Information);
        return;
    }
    if (showMessage(formatMessage(loadString(rename.confirmString), {QString::number(changing.size()), before, after}),
                    UserPrompt::Icon::Information, UserPrompt::Buttons::OkCancel)
        != UserPrompt::Answer::Ok)
        return;
    m_view->setSong(nullptr);
    m_songList->stopDirectoryWatch();
    int done = 0;
    for (CSong *song : changing)
        done += rename.apply(*song) ? 1 : 0;
    m_songList->startDirectoryWatch();
    refreshSongList();
    showMessage(formatMessage(loadString(rename.doneString), {QString::number(done)}), UserPrompt::Icon::Information);
}

// ---- find -------------------------------------------------------------------------------

CFindDlg *CMelvaneDlg::findDialog() const
{
    return m_findDialog;
}

void CMelvaneDlg::find()
{
    if (m_findDialog && m_findDialog->isVisible())
        return;
    closeFindDialog();
    m_findSongIndex = 0;
    m_findTextOffset = 0;
    m_findDialog = new CFindDlg(this);
    m_findDialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_findDialog, &CFindDlg::findNext, this, &CMelvaneDlg::findNext);
    // Closing the dialog ends the search.
    connect(m_findDialog, &QDialog::finished, this, &CMelvaneDlg::closeFindDialog);
    m_findDialog->show();
    m_findDialog->activateWindow();
}

void CMelvaneDlg::findNext()
{
    if (!m_findDialog)
        return;
    MV_TRACE("OnDoFind");
    const bool matchCase = m_findDialog->matchCase();
    const QString needle = m_findDialog->text();
    if (needle.isEmpty())
        return;
    const Qt::CaseSensitivity sensitivity = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (; m_findSongIndex < m_songs.getCount(); ++m_findSongIndex, m_findTextOffset = 0) {
        CSong &song = m_songs.getSong(m_findSongIndex);
        const QString text = song.getText();
        if (m_findTextOffset > text.size())
            continue;
        const qsizetype found = text.indexOf(needle, m_findTextOffset, sensitivity);
        if (found < 0)
            continue;
        m_findDialog->hide();
        showSongsPage();
        // The list reports the song it shows; the found text is marked then,
        // and now in case the song is shown already.
        m_foundText = {m_findSongIndex, int(found), int(needle.size())};
        m_songList->showSong(m_findSongIndex);
        if (viewVisible() && m_view->currentSong() == &song) {
            m_view->setSong(&song, int(found), int(needle.size()));
            m_view->scrollToTextPosition(int(found));
        }
        m_findTextOffset = int(found) + 1;
        activateWindow();
        return;
    }
    showMessage(formatMessage(loadString(32841), {needle}), UserPrompt::Icon::Information);
    closeFindDialog();
    activateWindow();
}

void CMelvaneDlg::closeFindDialog()
{
    if (!m_findDialog)
        return;
    CFindDlg *dialog = m_findDialog;
    m_findDialog = nullptr;
    dialog->disconnect(this);
    dialog->hide();
    dialog->deleteLater();
}

// ---- help -----------------------------------------------------------------------------------

void CMelvaneDlg::openHelpPage(const QString &page)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(helpSiteBase) + page));
    QApplication::restoreOverrideCursor();
}

void CMelvaneDlg::showAbout()
{
    QMessageBox::about(this, tr("About Melvane"),
                       tr("<b>Melvane</b> %1<br>A song book for musicians.").arg(getVersionString()));
}
