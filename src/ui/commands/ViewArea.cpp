/*
 * Registers the zoom, display and auto-scroll commands with the router and runs them on the shared
 * options and the song view. Most commands flip or step a field of the options, then have the
 * view, or on the Edit page the editor, lay out again. The enabled and checked rules read the same
 * options when the router asks. An application-wide event filter turns Ctrl with the mouse wheel
 * into the zoom commands. The auto-scroll window is made on first use, kept for the area's life,
 * and its time saving is tied to the song list.
 */
#include "ui/commands/ViewArea.h"

#include "CommandIds.h"
#include "settings/Options.h"
#include "song/Song.h"
#include "ui/AutoScrollDlg.h"
#include "ui/CommandRouter.h"
#include "ui/SongListDlg.h"
#include "ui/SongViewDlg.h"
#include "ui/commands/CommandContext.h"
#include "ui/editor/SongEditDlg.h"

#include <QApplication>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

CViewArea::CViewArea(CCommandContext &context, CCommandRouter &router, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_options(context.options())
    , m_view(context.songView())
{
    registerZoomCommands(router);
    registerDisplayCommands(router);
    registerAutoScrollCommands(router);
    // The filter is installed on the application, so wheel events for any widget pass through it
    // before that widget handles them.
    qApp->installEventFilter(this);
}

bool CViewArea::eventFilter(QObject *watched, QEvent *event)
{
    // Only wheel events aimed at widgets are looked at; everything else goes on as usual.
    if (event->type() != QEvent::Wheel || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    const auto *wheel = static_cast<QWheelEvent *>(event);
    QWidget *window = m_context.mainWindow();
    auto *widget = static_cast<QWidget *>(watched);
    // Without Ctrl, or over a widget outside the main window, the wheel works as normal.
    if (!(wheel->modifiers() & Qt::ControlModifier) || !(widget == window || window->isAncestorOf(widget)))
        return QObject::eventFilter(watched, event);
    // Wheel down (negative y) zooms out and wheel up zooms in. A Ctrl wheel event with no vertical
    // turn is still swallowed, like every other one handled here.
    if (const int delta = wheel->angleDelta().y(); delta != 0)
        m_context.onCommand(delta < 0 ? ID_ZOOM_MINUS : ID_ZOOM_PLUS);
    return true;
}

void CViewArea::registerZoomCommands(CCommandRouter &router)
{
    // Manual zoom is blocked only while the view shows and is auto-zoomed; on the Edit page it
    // stays enabled.
    const auto whenNotAutoZoomed = [this](int) { return !m_context.viewVisible() || m_options.autozoom == 0; };
    router.add(ID_ZOOM_PLUS, {.run = [this](int) { zoom(1); }, .enabled = whenNotAutoZoomed});
    router.add(ID_ZOOM_MINUS, {.run = [this](int) { zoom(-1); }, .enabled = whenNotAutoZoomed});
    // Normal zoom is offered when there is something to undo: a view scale or auto-zoom in the
    // view, or an edit scale in the editor.
    router.add(ID_ZOOM_NORMAL, {.run = [this](int) { zoomNormal(); },
                                .enabled = [this](int) {
                                    return m_context.viewVisible()
                                               ? (m_options.scaleview != 0 || m_options.autozoom != 0)
                                               : m_options.scaleeditview != 0;
                                }});
    // Auto-zoom toggles between 0 and 1 and relays out the view whichever page shows; it has no
    // enabled rule.
    router.add(ID_AUTOZOOM, {.run = [this](int) {
                                 m_options.autozoom = !m_options.autozoom;
                                 m_view->relayout();
                             },
                             .checked = [this](int) { return m_options.autozoom != 0; }});
}

void CViewArea::registerDisplayCommands(CCommandRouter &router)
{
    const auto toggle = [this](int id) { toggleDisplay(id); };
    // Each entry pairs a command with its checked rule, and all of them share toggleDisplay as run
    // action. The Hide items are checked while their option is off, and Center Title while the
    // title is not left-aligned.
    const struct {
        int commandId;
        CCommandRouter::Rule checked;
    } toggles[] = {
        {ID_HIDE_CHORDS, [this](int) { return m_options.showChords == 0; }},
        {ID_HIDE_LYRICS, [this](int) { return m_options.showLyrics == 0; }},
        {ID_INLINE_CHORDS, [this](int) { return m_options.inlinechords != 0; }},
        {ID_MARK_CHORDS_BRACKETS, [this](int) { return m_options.markChordsWithBrackets != 0; }},
        {ID_CHORD_DIAGRAMS, [this](int) { return m_options.showChordDiagrams != 0; }},
        {ID_CENTER_TITLE, [this](int) { return m_options.leftAlignedTitle == 0; }},
        {ID_CENTER_NARROW, [this](int) { return m_options.centerNarrowSongs != 0; }},
    };
    for (const auto &item : toggles)
        router.add(item.commandId, {.run = toggle, .checked = item.checked});
}

void CViewArea::registerAutoScrollCommands(CCommandRouter &router)
{
    const auto enabled = [this](int id) { return autoScrollCommandEnabled(id); };
    router.add(ID_AUTO_SCROLL, {.run = [this](int) { toggleAutoScrollWindow(); }, .enabled = enabled});
    router.add(ID_AUTOSCROLL_START, {.run = [this](int) { m_view->startAutoScroll(); }, .enabled = enabled});
    router.add(ID_AUTOSCROLL_PAUSE, {.run = [this](int) { m_view->stopAutoScroll(); }, .enabled = enabled});
}

bool CViewArea::autoScrollCommandEnabled(int id) const
{
    // Auto-zoom fits the song to the window: there is nothing to scroll.
    const bool scrollable = m_context.viewVisible() && m_context.shownTextSong() && m_options.autozoom == 0;
    // Start is offered only while not scrolling and Pause only while scrolling. The window command
    // needs only a scrollable song.
    if (id == ID_AUTOSCROLL_START)
        return scrollable && !m_view->isAutoScrolling();
    if (id == ID_AUTOSCROLL_PAUSE)
        return scrollable && m_view->isAutoScrolling();
    return scrollable;
}

// F5: hides the auto-scroll window (which stops scrolling), or shows it and
// starts scrolling.
void CViewArea::toggleAutoScrollWindow()
{
    // The window is made once, with the main window as parent, and kept. It takes the view's tempo
    // only at that first making.
    if (!m_autoScroll) {
        m_autoScroll = new CAutoScrollDlg(m_options, *m_view, m_context.mainWindow());
        m_autoScroll->setTempo(m_view->tempo());
        connectTimeSaving();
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

// The window's Save writes the playing time into the song file.
void CViewArea::connectTimeSaving()
{
    CSongListDlg *songList = m_context.songList();
    // A singleShot with 0 delay queues the restart until control is back in the event loop, after
    // the save that follows this signal.
    connect(m_autoScroll, &CAutoScrollDlg::aboutToSaveTime, songList, [songList] {
        // The watch resumes once the save is over, whether it worked or not.
        songList->stopDirectoryWatch();
        QTimer::singleShot(0, songList, &CSongListDlg::startDirectoryWatch);
    });
    // Once the time is in the file the list is told, as after any other write of a song.
    connect(m_autoScroll, &CAutoScrollDlg::timeSaved, songList, [songList](CSong *song) {
        songList->songWritten(*song);
    });
}

void CViewArea::toggleDisplay(int id)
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
    // An unknown id returns before any relayout.
    default: return;
    }
    // The view is laid out again only while it shows.
    if (m_context.viewVisible())
        m_view->relayout();
}

void CViewArea::zoom(int delta)
{
    if (m_context.viewVisible()) {
        // In the view the scale has no bound here; each step just adds the delta.
        m_options.scaleview += delta;
        m_view->relayout();
    } else {
        // Below the smallest height a step would change nothing, and the
        // next Zoom + would seem not to work.
        const int smallest = CSongEditDlg::minimumFontPixels - m_options.editfont.size;
        // Worked case: with minimumFontPixels 6 and an edit font of 10, smallest is -4. From -4,
        // Zoom - gives max(-5, min(-4, -4)) = -4 and stays. From -6 it gives max(-7, -6) = -6, and
        // Zoom + then gives -5. So a step never goes below smallest, or below the scale it starts
        // from.
        m_options.scaleeditview = std::max(m_options.scaleeditview + delta, std::min(smallest, m_options.scaleeditview));
        m_context.songEditor()->applyEditFont();
    }
    emit zoomed();
}

void CViewArea::zoomNormal()
{
    // In the view, Normal also turns auto-zoom off. Both the view and the editor are then laid out
    // again, whichever page shows.
    if (m_context.viewVisible()) {
        m_options.scaleview = 0;
        m_options.autozoom = 0;
    } else {
        m_options.scaleeditview = 0;
    }
    m_view->relayout();
    m_context.songEditor()->applyEditFont();
    emit zoomed();
}
