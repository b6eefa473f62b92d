#include "ui/MelvaneDlg.h"

#include "CommandIds.h"
#include "chords/Chords.h"
#include "chords/Instruments.h"
#include "collection/Songs.h"
#include "platform/StringTable.h"
#include "platform/Trace.h"
#include "platform/UserPrompt.h"
#include "settings/Options.h"
#include "song/Song.h"
#include "ui/CommandActions.h"
#include "ui/FullScreen.h"
#include "ui/PageColumns.h"
#include "ui/SongListDlg.h"
#include "ui/SongViewDlg.h"
#include "ui/ToolBarIcons.h"
#include "ui/WindowCaption.h"
#include "ui/WindowPlacement.h"
#include "ui/commands/ChordArea.h"
#include "ui/commands/CloudArea.h"
#include "ui/commands/EditorArea.h"
#include "ui/commands/ExportArea.h"
#include "ui/commands/FindArea.h"
#include "ui/commands/HelpArea.h"
#include "ui/commands/ImportArea.h"
#include "ui/commands/OptionsArea.h"
#include "ui/commands/PlayerArea.h"
#include "ui/commands/PlaylistArea.h"
#include "ui/commands/PrintArea.h"
#include "ui/commands/SongFilesArea.h"
#include "ui/commands/TransposeArea.h"
#include "ui/commands/ViewArea.h"
#include "ui/playlists/PlayListDlg.h"
#include "ui/editor/SongEditDlg.h"
#include "ui/editor/SongTextEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int inset = 5;

bool isInside(const QWidget *widget, const QWidget *container)
{
    return widget && container && (widget == container || container->isAncestorOf(widget));
}

} // namespace

CMelvaneDlg::CMelvaneDlg(COptions &options, CSongs &songs, CInstruments &instruments, CChords &chords,
                         MVCloud *cloud, QWidget *parent)
    : QDialog(parent)
    , m_options(options)
    , m_songs(songs)
    , m_instruments(instruments)
    , m_chords(chords)
    , m_cloud(cloud)
{
    MV_TRACE("CMelvaneDlg::OnInitDialog started");
    setWindowTitle(QStringLiteral("Melvane"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setWindowIcon(programIcon());

    m_actions = new CCommandActions(m_router, this);
    connect(m_actions, &CCommandActions::triggered, this, &CMelvaneDlg::onCommand);
    QHash<QString, QMenu *> popups;
    m_menuBar = m_actions->createMenuBar([&popups](const QString &text, QMenu *menu) { popups.insert(text, menu); });
    m_toolBar = m_actions->createToolBar();
    m_fullScreen = std::make_unique<CFullScreen>(*this, *m_menuBar, *m_toolBar);
    createColumns();
    createCommandAreas(popups.value(QStringLiteral("Transpose")), popups.value(QStringLiteral("Capo")),
                       popups.value(QStringLiteral("Melvane Cloud")));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(inset, 0, inset, inset);
    layout->setSpacing(10);
    layout->setMenuBar(m_menuBar);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_columns, 1);

    // Enabled states and check marks that follow the settings from the start.
    updateCommandStates();

    restoreWindowPlacement(*this, mainWindowPlace(m_options));

    // Menus are brought up to date when they open; the tool bar and the keys
    // need a cheap regular look.
    auto *idle = new QTimer(this);
    idle->setInterval(300);
    connect(idle, &QTimer::timeout, this, &CMelvaneDlg::updateCommandStates);
    idle->start();
    MV_TRACE("CMelvaneDlg::OnInitDialog finished");
}

CMusicDlg *CMelvaneDlg::musicWindow() const
{
    return m_playerArea->musicWindow();
}

CMelvaneDlg::~CMelvaneDlg()
{
    qApp->removeEventFilter(this);
}

// ---- building ---------------------------------------------------------------

void CMelvaneDlg::createColumns()
{
    QFont tabFont = font();
    if (!m_options.listfont.fontName.isEmpty())
        tabFont = QFont(m_options.listfont.fontName, m_options.listfont.size);
    m_columns = new CPageColumns(tabFont, this);

    // Left: the song list and the playlists.
    m_columns->addColumn(CPageColumns::Left);
    m_leftPages = m_columns->pages(CPageColumns::Left);
    m_leftTabs = m_columns->tabs(CPageColumns::Left);
    m_songList = new CSongListDlg(m_songs, m_options, m_leftPages);
    m_songList->saveEditedSong = [this] { return saveEditedSong(); };
    m_columns->addPage(CPageColumns::Left, m_songList, loadString(17), loadString(21));
    m_playlists = new CPlayListDlg(m_songs, m_options, m_leftPages);
    m_columns->addPage(CPageColumns::Left, m_playlists, loadString(18), loadString(22));

    // Right: the song view and the editor.
    m_columns->addColumn(CPageColumns::Right);
    m_rightPages = m_columns->pages(CPageColumns::Right);
    m_rightTabs = m_columns->tabs(CPageColumns::Right);
    m_view = new CSongViewDlg(m_options, m_instruments, m_chords, m_rightPages);
    m_view->isFullScreen = [this] { return isFullScreenShown(); };
    m_columns->addPage(CPageColumns::Right, m_view, loadString(19), loadString(23));
    m_editor = new CSongEditDlg(m_options, m_songs, m_instruments, m_rightPages);
    m_columns->addPage(CPageColumns::Right, m_editor, loadString(20), loadString(24));

    connect(m_leftTabs, &QTabBar::currentChanged, this, &CMelvaneDlg::leftPageChanged);
    connect(m_rightTabs, &QTabBar::currentChanged, this, &CMelvaneDlg::rightPageChanged);
    connect(m_songList, &CSongListDlg::songSelected, this, &CMelvaneDlg::onSongSelected, Qt::QueuedConnection);
    connect(m_view, &CSongViewDlg::commandRequested, this, &CMelvaneDlg::onCommand);
    m_columns->arrange(m_options.xsplitter, m_options.cx);

    // The application scanned the song folder a moment ago: fill the list
    // from that scan instead of scanning 50,000 files a second time. The
    // combo's choice is applied as the user's own: a stored category that
    // is gone is forgotten, so new songs never land in it.
    m_songList->refill();
}

void CMelvaneDlg::createCommandAreas(QMenu *transposeMenu, QMenu *capoMenu, QMenu *cloudMenu)
{
    registerWindowCommands();
    m_editorArea = new CEditorArea(*this, m_router, this);
    m_songFiles = new CSongFilesArea(*this, m_router, this);
    m_viewArea = new CViewArea(*this, m_router, this);
    m_transpose = new CTransposeArea(*this, m_router, this);
    m_find = new CFindArea(*this, m_router, this);
    auto *exportArea = new CExportArea(*this, m_router, m_instruments, m_chords, this);
    new CImportArea(*this, m_router, this);
    new CHelpArea(*this, m_router, this);
    m_chordArea = new CChordArea(*this, m_router, m_instruments, m_chords, this);
    connect(m_viewArea, &CViewArea::zoomed, m_chordArea, &CChordArea::redrawWindows);
    exportArea->setFingeringSteps([chordArea = m_chordArea](const CSong *song) { return chordArea->fingeringSteps(song); });
    new COptionsArea(*this, m_router, m_instruments, m_chords, this);
    new CPrintArea(*this, m_router, m_instruments, m_chords, this);
    m_playerArea = new CPlayerArea(*this, m_router, this);
    m_playlistArea = new CPlaylistArea(*this, m_router, this);
    if (m_cloud)
        m_cloudArea = new CCloudArea(*this, m_router, *m_cloud, this);
    else if (cloudMenu)
        cloudMenu->menuAction()->setVisible(false);
    // The numbered items go around the table's own ones.
    if (transposeMenu)
        m_transpose->createTransposeItems(transposeMenu);
    if (capoMenu)
        m_transpose->createCapoItems(capoMenu);
}

void CMelvaneDlg::registerWindowCommands()
{
    m_router.add(ID_QUIT, {.run = [this](int) { close(); }});
    m_router.add(ID_SONG_LIST, {.run = [this](int) { toggleSongList(); },
                                .checked = [this](int) { return m_songListShown; }});
    m_router.add(ID_FULLSCREEN, {.run = [this](int) { toggleFullScreen(); },
                                 .checked = [this](int) { return isFullScreenShown(); }});
    m_router.add(ID_PAGE_SONGS, {.run = [this](int) {
                     // Showing the column runs the Songs page's handling already; a
                     // second run would rescan again and lose the kept transposition.
                     const bool handledByShowing = !m_songListShown && m_leftTabs->currentIndex() == 0;
                     if (!m_songListShown)
                         toggleSongList();
                     if (!handledByShowing)
                         selectPage(LeftTabs, 0);
                 }});
    m_router.add(ID_PAGE_VIEW, {.run = [this](int) {
                     selectPage(RightTabs, 0);
                     m_view->focusCanvas();
                 }});
    m_router.add(ID_PAGE_EDIT, {.run = [this](int) { selectPage(RightTabs, 1); }});
}

// ---- placement ---------------------------------------------------------------

void CMelvaneDlg::storePlacement()
{
    if (isFullScreenShown())
        toggleFullScreen();
    storeWindowPlacement(*this, mainWindowPlace(m_options));
    m_options.xsplitter = splitterPosition();
}

int CMelvaneDlg::splitterPosition() const
{
    return m_columns->position();
}

void CMelvaneDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_published)
        return;
    m_published = true;
    // The list's columns share out its real width only now.
    m_songList->adjustColumnWidths();
    QTimer::singleShot(0, m_editorArea, &CEditorArea::offerRecoveredEdit);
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
        if (isFullScreenShown())
            toggleFullScreen();
        event->accept();
        return;
    }
    // Enter is for the control that has the focus; what it leaves over is
    // nobody's. A dialog would press its default button with it, and the
    // panes' buttons are not meant as one.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CMelvaneDlg::done(int result)
{
    // Text that could not be saved keeps the window open.
    if (!saveEditedSong())
        return;
    storePlacement();
    m_find->closeFindDialog();
    MV_TRACE("Destroying CMelvaneDlg");
    // The song list and the view point into the collection, which the
    // application clears once the window is gone.
    m_view->setSong(nullptr);
    m_editor->setSong(nullptr);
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
    if (index == 1) {
        m_playlistArea->pageShown();
        return;
    }
    if (index != 0)
        return;
    m_songList->adjustColumnWidths();
    m_songList->listView()->setFocus();
    refreshSongList();
}

void CMelvaneDlg::rightPageChanged(int index)
{
    if (index == 1 && m_view->currentSong() && !CSongEditDlg::editableSong(m_view->currentSong())) {
        // A PDF is never edited.
        m_rightTabs->setCurrentIndex(0);
        return;
    }
    if (index == 0) {
        // Unsaved text shows in the view, still unsaved.
        m_editor->storeUnsavedText();
        m_rightPages->setCurrentIndex(0);
        m_view->relayout();
        return;
    }
    m_rightPages->setCurrentIndex(1);
    m_editor->reloadIfStale();
    m_editor->textEdit()->setFocus();
}

void CMelvaneDlg::showSongsPage()
{
    if (!m_songListShown)
        toggleSongList();
    // Only a real change of page runs its handling, which rescans the folder.
    if (m_leftTabs->currentIndex() != 0)
        selectPage(LeftTabs, 0);
}

void CMelvaneDlg::showPlaylistsPage()
{
    if (!m_songListShown)
        toggleSongList();
    selectPage(LeftTabs, 1);
}

void CMelvaneDlg::setTranspose(int steps)
{
    m_transpose->setTranspose(steps);
}

void CMelvaneDlg::toggleSongList()
{
    m_songListShown = !m_songListShown;
    if (!m_songListShown) {
        m_columns->hideLeft();
        m_view->focusCanvas();
    } else {
        const int steps = m_view->getTransposition();
        m_view->setSong(nullptr);
        m_editor->setSong(nullptr);
        m_columns->showLeft();
        selectPage(LeftTabs, m_leftTabs->currentIndex());
        // After the song list's own selection has arrived.
        if (steps != 0)
            QMetaObject::invokeMethod(this, [this, steps] { m_transpose->setTranspose(steps); }, Qt::QueuedConnection);
    }
    updateCommandStates();
}

bool CMelvaneDlg::isFullScreenShown() const
{
    return m_fullScreen->isOn();
}

void CMelvaneDlg::toggleFullScreen()
{
    m_fullScreen->toggle();
    updateChecks({ID_FULLSCREEN});
}

// ---- selection -------------------------------------------------------------------

void CMelvaneDlg::onSongSelected(int index, int focusTarget)
{
    const bool editorShown = editorVisible();
    // Unsaved text is offered for saving first; kept text keeps its song.
    const bool editorFree = m_editor->setSong(nullptr);
    if (index >= 0 && index < m_songs.getCount() && !m_songs.getSong(index).isDeleted()) {
        CSong &song = m_songs.getSong(index);
        MV_TRACE("OnSelSong %d %s", index, qPrintable(song.getTitle()));
        applySongInstrument(m_instruments, m_chords, song.getInstrument(), song.getTuning());
        // The view takes the song's playing time or tempo for auto-scrolling.
        m_find->showReportedSong(index, song);
        if (m_view->getTransposition() != 0)
            m_view->setTransposition(0);
        setWindowTitle(captionFor(song));
        if (editorFree)
            m_editor->setSong(&song);
        if (song.isPdf())
            selectPage(RightTabs, 0);
    } else {
        MV_TRACE("OnSelSong %d not found", index);
        m_view->setSong(nullptr);
        setWindowTitle(QStringLiteral("Melvane"));
    }
    updateCommandStates();
    if (editorShown && editorVisible())
        m_editor->textEdit()->setFocus();
    else if (focusTarget == 1 && m_songListShown)
        m_songList->listView()->setFocus();
    else
        m_view->focusCanvas();
    MV_TRACE("OnSelSong done");
}

QString CMelvaneDlg::selectionSummary() const
{
    return m_songListShown && m_leftTabs->currentIndex() == 0 ? m_songList->selectionSummary() : QString();
}

QString CMelvaneDlg::captionFor(const CSong &song) const
{
    const bool playlistPage = m_leftTabs->currentIndex() == 1;
    return songCaption(song, selectionSummary(), playlistPage ? m_options.curplaylist : QString());
}

void CMelvaneDlg::updateCaption()
{
    if (const CSong *shown = m_view->currentSong())
        setWindowTitle(captionFor(*shown));
}

void CMelvaneDlg::onRefreshSongs()
{
    MV_TRACE("OnRefreshSongs");
    // A change seen while the save question is open is scanned after it.
    if (m_editor->isAsking()) {
        QTimer::singleShot(500, this, &CMelvaneDlg::onRefreshSongs);
        return;
    }
    refreshSongList();
}

void CMelvaneDlg::refreshSongList()
{
    // A rescan destroys every song: unsaved text is saved or dropped first.
    if (!saveEditedSong())
        return;
    m_view->setSong(nullptr);
    m_editor->setSong(nullptr);
    m_songList->refresh();
}

void CMelvaneDlg::optionsClosed()
{
    m_songList->applyListFont();
    if (!m_options.listfont.fontName.isEmpty()) {
        QFont listFont(m_options.listfont.fontName);
        if (m_options.listfont.size > 0)
            listFont.setPointSize(m_options.listfont.size);
        m_playlists->listView()->setFont(listFont);
        m_leftTabs->setFont(listFont);
        m_rightTabs->setFont(listFont);
    }
    m_chordArea->redrawWindows();
    if (m_songListShown && m_leftPages->currentWidget() == m_playlists)
        m_playlists->refresh();
    else
        refreshSongList();
    emit screenSaverChoiceChanged();
}

bool CMelvaneDlg::saveEditedSong()
{
    if (m_editor->isAsking())
        return false;
    m_editor->askSaveIfModified();
    return !m_editor->isModified();
}

CSong *CMelvaneDlg::shownTextSong() const
{
    CSong *song = m_view->currentSong();
    return song && !song->isPdf() ? song : nullptr;
}

QList<CSong *> CMelvaneDlg::chosenSongs() const
{
    if (m_songListShown && m_leftTabs->currentIndex() == 1)
        return m_playlists->getSelectedSongs();
    return m_songList->getSelectedSongs();
}

bool CMelvaneDlg::cloudUserSignedIn() const
{
    return m_cloudArea && m_cloudArea->isSignedIn();
}

void CMelvaneDlg::completeCloudSignIn(const QStringList &commandLine)
{
    if (!m_cloudArea)
        return;
    for (const QString &argument : commandLine) {
        if (m_cloudArea->completeSignIn(argument))
            return;
    }
}

bool CMelvaneDlg::isSongsPageCurrent() const
{
    return m_leftTabs->currentIndex() == 0;
}

bool CMelvaneDlg::viewVisible() const
{
    return m_view->isVisibleTo(this) && m_rightPages->currentWidget() == m_view;
}

bool CMelvaneDlg::editorVisible() const
{
    return m_editor->isVisibleTo(this) && m_rightPages->currentWidget() == m_editor;
}

bool CMelvaneDlg::songKeysApply() const
{
    if (!viewVisible())
        return false;
    const QWidget *focus = QApplication::focusWidget();
    return isInside(focus, m_view)
           || (m_songListShown && (isInside(focus, m_songList) || isInside(focus, m_playlists)));
}

bool CMelvaneDlg::handleDeleteKey()
{
    return m_playlistArea->handleDeleteKey() || m_songFiles->handleDeleteKey();
}

// ---- commands -------------------------------------------------------------------------

void CMelvaneDlg::onCommand(int id)
{
    emit commandReceived(id);
    // Keys may arrive between two state updates; a disabled command never runs.
    if (!isCommandEnabled(id))
        return;
    if (!m_router.run(id))
        MV_TRACE("Command %d has no handler", id);
    m_playlistArea->commandRan(id);
    updateCommandStates();
}
