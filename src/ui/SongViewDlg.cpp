/*
 * Shows one song at a time, either as text on the song canvas or as pages in a PDF viewer that is
 * only created for the first PDF song, and runs auto-scroll over whichever of the two is visible.
 * The scroll helpers hide that choice: position, scroll range and song height come from the PDF
 * view's vertical scroll bar when it is shown, otherwise from the canvas. A precise timer moves a
 * fractional position by the speed times the elapsed clock time. A single-shot timer holds a pause
 * from the song and then restarts scrolling. Transposition, capo and accidentals go to the
 * canvas's renderer, and a change made while the view is hidden is laid out on the next show.
 */
#include "ui/SongViewDlg.h"

#include "CommandIds.h"
#include "chords/ChordNames.h"
#include "platform/StringTable.h"
#include "platform/Trace.h"
#include "render/Render.h"
#include "settings/Options.h"
#include "song/Song.h"
#include "ui/ScrollSpeed.h"
#include "ui/SongCanvas.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// With a speed of 0.05 px/ms, a tick on time moves 30 × 0.05 = 1.5 px; the fraction is kept in
// m_scrollPos so that slow speeds still move.
constexpr int tickMilliseconds = 30;
// A tick that comes much later than planned (a stalled machine, a debugger)
// moves at most this much time's worth, so the song never jumps away.
constexpr qint64 longestTick = 1000;
// A gap larger than this between the expected position and the actual one is taken as the user
// scrolling by hand, and the actual position is adopted.
constexpr int manualScrollThreshold = 5;
// The longest pause a song can request, 24 hours in milliseconds, which keeps the millisecond
// count within an int.
constexpr int longestPauseMs = 24 * 3600 * 1000;
constexpr int viewerMissingId = 1071;
// Pixels between the pages of a PDF song.
constexpr int pdfPageSpacing = 4;

} // namespace

CSongViewDlg::CSongViewDlg(COptions &options, CInstruments &instruments, CChords &chords,
                           QWidget *parent)
    : QWidget(parent),
      m_options(options),
      m_canvas(new CSongCanvas(options, instruments, chords, this)),
      m_viewerMissing(new QLabel(this)),
      m_pauseLabel(new QLabel(this)),
      m_scrollTimer(new QTimer(this)),
      m_pauseTimer(new QTimer(this)),
      m_tempo(std::clamp(options.autoscrolltempo, minimumTempo, maximumTempo))
{
    m_viewerMissing->setText(loadString(viewerMissingId));
    m_viewerMissing->setAlignment(Qt::AlignCenter);
    m_viewerMissing->setWordWrap(true);
    m_viewerMissing->hide();

    m_pauseLabel->setObjectName(QStringLiteral("PauseLabel"));
    m_pauseLabel->setAutoFillBackground(true);
    m_pauseLabel->setFrameShape(QFrame::Box);
    m_pauseLabel->setMargin(4);
    // adjustSize() here fixes the label's size once, so later shorter texts do not make it jump
    // around.
    m_pauseLabel->setText(QString::asprintf("Pause %.1f s", 88.8)); // sized for the widest text
    m_pauseLabel->adjustSize();
    m_pauseLabel->hide();

    // A coarse timer can fire several milliseconds late or early, which shows as uneven movement
    // at 30 ms ticks.
    m_scrollTimer->setTimerType(Qt::PreciseTimer);
    m_scrollTimer->setInterval(tickMilliseconds);
    connect(m_scrollTimer, &QTimer::timeout, this, &CSongViewDlg::autoScrollTick);
    m_pauseTimer->setSingleShot(true);
    connect(m_pauseTimer, &QTimer::timeout, this, &CSongViewDlg::endAutoScrollPause);

    // Shared, so every copy of the function reads the same running timer; setClock() can replace
    // it.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    m_clock = [clock] { return clock->elapsed(); };

    connect(m_canvas, &CSongCanvas::commandRequested, this, &CSongViewDlg::commandRequested);
    connect(m_canvas, &CSongCanvas::chordClicked, this, &CSongViewDlg::chordClicked);
    // A hidden view lays the song out when it is shown again.
    connect(m_canvas, &CSongCanvas::resized, this, &CSongViewDlg::relayoutIfShown);
    connect(m_canvas, &CSongCanvas::emptyAreaClicked, this, [this] {
        // isFullScreen is checked first because the main window may not have set it.
        if (isFullScreen && isFullScreen())
            emit commandRequested(ID_FULLSCREEN);
    });
    m_canvas->setFocus();
}

CSongViewDlg::~CSongViewDlg() = default;

// Auto-scroll always stops first. Capo and accidentals are reset only for a different, non-null
// song, so showing the same song again keeps them. The transposition steps are kept across songs.
void CSongViewDlg::setSong(CSong *song, int markStart, int markLength)
{
    stopAutoScroll();
    if (song && song != m_song) {
        // A new song starts at its own capo and the key's own accidentals.
        m_capo = song->getCapo();
        m_flats = m_sharps = false;
        m_canvas->render().setOriginalKey(m_capo);
        m_canvas->render().setAccidentalPreference(false, false);
    }
    resetLastPause();
    m_song = song;
    if (song && song->isPdf())
        showPdf();
    else
        showText(markStart, markLength);
    emit songShown(song);
}

// The order matters: the song must be laid out before takeSongTempo(), because a tempo derived
// from a playing time depends on the song's height.
void CSongViewDlg::showText(int markStart, int markLength)
{
    m_viewerMissing->hide();
    if (m_pdfView)
        m_pdfView->hide();
    m_canvas->show();
    m_canvas->setSong(m_song);
    m_canvas->layoutSong(markStart, markLength);
    takeSongTempo();
}

// The song's playing time wins over its tempo, and both win over the setting. For example, a
// duration of 180 gives the tempo that scrolls the current layout's height in 180 seconds. Any
// earlier choice from the slider is forgotten for the new song.
void CSongViewDlg::takeSongTempo()
{
    m_tempo = m_options.autoscrolltempo;
    m_tempoPicked = false;
    if (m_song) {
        if (m_song->getDuration() > 0)
            m_tempo = autoScrollTempoForTime(m_song->getDuration());
        else if (m_song->getTempo() > 0)
            m_tempo = m_song->getTempo();
    }
    m_tempo = std::clamp(m_tempo, minimumTempo, maximumTempo);
}

// Made on the first PDF song: most song books never show one.
void CSongViewDlg::ensurePdfViewer()
{
    // The viewer and its document are created once and then reused for every PDF song.
    if (m_pdfView)
        return;
    m_pdfDocument = new QPdfDocument(this);
    m_pdfView = new QPdfView(this);
    m_pdfView->setObjectName(QStringLiteral("PdfViewer"));
    m_pdfView->setDocument(m_pdfDocument);
    // Every page, one below the other as wide as the window, scrolled as a
    // text song is: wheel, keys, scroll bar and auto-scroll.
    m_pdfView->setPageMode(QPdfView::PageMode::MultiPage);
    m_pdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_pdfView->setFrameShape(QFrame::NoFrame);
    m_pdfView->setDocumentMargins(QMargins());
    m_pdfView->setPageSpacing(pdfPageSpacing);
    m_pdfView->setGeometry(rect());
    // The filter lets the song scroll keys reach the view's own key handling (see eventFilter).
    m_pdfView->installEventFilter(this);
}

void CSongViewDlg::applyPdfZoom()
{
    // The zoom setting 0, auto-zoom, or a document without pages all use a plain fit to the width.
    if (m_options.autozoom || m_options.scaleview == 0 || m_pdfDocument->pageCount() < 1) {
        m_pdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
        return;
    }
    // A zoom step scales the page fitted to the width as it scales text. The
    // viewer's factor counts pixels per point at the screen's resolution.
    const qreal pixelsPerPoint = QGuiApplication::primaryScreen()->logicalDotsPerInch() / 72.0;
    // The factor that would make page 0 exactly as wide as the viewport. For example, 800 px /
    // (612 pt × 96/72) ≈ 0.98.
    const qreal fitted = m_pdfView->viewport()->width() / (m_pdfDocument->pagePointSize(0).width() * pixelsPerPoint);
    m_pdfView->setZoomMode(QPdfView::ZoomMode::Custom);
    // Each step is 1/20 of the fitted width: scaleview 10 gives 30/20 = 1.5 × fitted. The max(2,
    // …) keeps the factor at 0.1 × fitted or more, even for very negative settings.
    m_pdfView->setZoomFactor(fitted * std::max(2, m_options.scaleview + 20) / 20.0);
}

bool CSongViewDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pdfView && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        MV_TRACE("OnKeyDown %d", key->key());
        // Returning true when the shared handler used the key stops QPdfView from also scrolling
        // by it. Commands the key asks for, such as next song, go out through commandRequested.
        if (CSongCanvas::songScrollKey(*key, *m_pdfView->verticalScrollBar(),
                                       [this](int id) { emit commandRequested(id); }))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CSongViewDlg::showPdf()
{
    // Clearing the canvas's song means the canvas no longer refers to the PDF song while it is
    // hidden.
    m_canvas->setSong(nullptr);
    m_canvas->hide();
    ensurePdfViewer();
    const QString path = m_song->getPath();
    const QPdfDocument::Error error = m_pdfDocument->load(path);
    // A file that fails to load, or has no pages, hides the viewer and shows the message label
    // instead. isPdfShown() then stays false.
    if (error != QPdfDocument::Error::None || m_pdfDocument->pageCount() < 1) {
        MV_TRACE("Could not load PDF %s", qUtf8Printable(path));
        m_pdfView->hide();
        m_viewerMissing->show();
        return;
    }
    m_viewerMissing->hide();
    m_pdfView->show();
    applyPdfZoom();
    // Each new PDF starts at its first page, and the view takes focus so that the scroll keys work
    // at once.
    m_pdfView->verticalScrollBar()->setValue(0);
    m_pdfView->setFocus();
    takeSongTempo();
}

bool CSongViewDlg::isPdfShown() const
{
    // m_pdfView is null until the first PDF song, and it is hidden for text songs or after a
    // failed load.
    return m_song && m_song->isPdf() && m_pdfView && !m_pdfView->isHidden();
}

void CSongViewDlg::relayout()
{
    MV_TRACE("CSongViewDlg::refresh");
    // Cleared first, because this laying out covers whatever change came while the view was
    // hidden.
    m_layoutStale = false;
    if (m_song && m_song->isPdf()) {
        // A PDF that failed to load has nothing to zoom.
        if (!isPdfShown())
            return;
        applyPdfZoom();
    } else {
        m_canvas->layoutSong();
    }
    // The song's height may have changed; scrolling goes on from the top.
    if (m_autoScrolling && !m_pauseTimer->isActive())
        m_scrollSpeed = computeSpeed();
}

void CSongViewDlg::relayoutIfShown()
{
    // When hidden, the work is put off: showEvent() lays the song out once it is visible again.
    if (isVisible())
        relayout();
    else
        m_layoutStale = true;
}

void CSongViewDlg::setTransposition(int steps)
{
    const int before = effectiveTransposition();
    m_steps = steps;
    m_canvas->render().setTargetKey(steps);
    // Only the difference steps − capo affects what is drawn. For example, going from capo 0 to
    // capo 2 while steps is 2 changes 2 to 0 and lays the song out again. Setting the same
    // effective value does not.
    if (effectiveTransposition() != before)
        relayoutIfShown();
}

void CSongViewDlg::setCapo(int capo)
{
    const int before = effectiveTransposition();
    m_capo = capo;
    m_canvas->render().setOriginalKey(capo);
    if (effectiveTransposition() != before)
        relayoutIfShown();
}

void CSongViewDlg::setAccidentals(bool flats, bool sharps)
{
    m_flats = flats;
    m_sharps = sharps;
    m_canvas->render().setAccidentalPreference(flats, sharps);
    relayoutIfShown();
}

QChar CSongViewDlg::accidental() const
{
    // Flats win when both flags are set.
    return m_flats ? QChar(u'b') : m_sharps ? QChar(u'#') : QChar();
}

int CSongViewDlg::getTransposition(QChar *accidentalOut) const
{
    if (accidentalOut)
        *accidentalOut = accidental();
    return m_steps;
}

int CSongViewDlg::effectiveTransposition() const
{
    return m_steps - m_capo;
}

QString CSongViewDlg::transposedKeyText() const
{
    if (!m_song)
        return QString();
    const QString key = m_song->getKey();
    // The key is transposed by m_steps alone, without subtracting the capo.
    if (key.isEmpty() || m_steps == 0)
        return key;
    return transposeChordName(key, m_steps, accidental(), false);
}

void CSongViewDlg::scrollToTextPosition(int position)
{
    m_canvas->scrollToTextPosition(position);
}

void CSongViewDlg::focusCanvas()
{
    if (isPdfShown())
        m_pdfView->setFocus();
    else
        m_canvas->setFocus();
}

// --- Auto-scroll ---------------------------------------------------------

QScrollBar *CSongViewDlg::pdfScrollBar() const
{
    // Null whenever the canvas is the shown surface, which routes the three helpers below to the
    // canvas.
    return isPdfShown() ? m_pdfView->verticalScrollBar() : nullptr;
}

int CSongViewDlg::scrollPosition() const
{
    const QScrollBar *pdf = pdfScrollBar();
    return pdf ? pdf->value() : m_canvas->scrollPosition();
}

bool CSongViewDlg::setScrollPosition(int position)
{
    QScrollBar *pdf = pdfScrollBar();
    if (!pdf)
        return m_canvas->setScrollPosition(position);
    // Returns true when the requested position had to be clamped, which auto-scroll treats as the
    // end being reached. For example, asking for 1210 with a maximum of 1200 sets 1200 and reports
    // true.
    const int kept = std::clamp(position, 0, pdf->maximum());
    pdf->setValue(kept);
    return kept != position;
}

bool CSongViewDlg::isScrollable() const
{
    const QScrollBar *pdf = pdfScrollBar();
    return pdf ? pdf->maximum() > 0 : m_canvas->isScrollable();
}

ScrollSong CSongViewDlg::scrollSong() const
{
    ScrollSong song;
    if (!m_song)
        return song;
    if (m_song->isPdf()) {
        // The pages' height; a PDF states no time, tempo or pauses.
        if (const QScrollBar *pdf = pdfScrollBar())
            song.height = pdf->maximum() + pdf->pageStep();
        return song;
    }
    song.height = m_canvas->songHeight();
    song.playingTime = m_song->getDuration();
    song.songTempo = m_song->getTempo();
    song.pauseSeconds = m_song->getPauseSeconds();
    return song;
}

double CSongViewDlg::computeSpeed() const
{
    ScrollSong song = scrollSong();
    if (m_tempoPicked) {
        // Else the song's own time or tempo would win and the slider would do
        // nothing while the song scrolls.
        song.playingTime = 0;
        song.songTempo = 0;
    }
    return ::computeSpeed(song, m_tempo);
}

int CSongViewDlg::autoScrollTempoForTime(int seconds) const
{
    return ::autoScrollTempoForTime(scrollSong(), seconds);
}

int CSongViewDlg::autoScrollTimeForTempo(int tempo) const
{
    return ::autoScrollTimeForTempo(scrollSong(), tempo);
}

void CSongViewDlg::setClock(std::function<qint64()> clock)
{
    m_clock = std::move(clock);
}

qint64 CSongViewDlg::now() const
{
    return m_clock();
}

void CSongViewDlg::startAutoScroll()
{
    m_pauseLabel->hide();
    m_pauseTimer->stop();
    m_scrollTimer->stop();
    // The state signal goes out only on a real change, so restarting after a pause emits nothing.
    const bool wasScrolling = m_autoScrolling;
    m_autoScrolling = true;
    // Resumes from where the view actually is. m_lastTick is reset so that the time before the
    // start, such as a pause, is not moved through.
    m_scrollPos = scrollPosition();
    m_scrollSpeed = computeSpeed();
    m_lastTick = now();
    m_scrollTimer->start();
    if (!wasScrolling)
        emit autoScrollStateChanged(true);
}

void CSongViewDlg::stopAutoScroll()
{
    m_pauseLabel->hide();
    m_scrollTimer->stop();
    m_pauseTimer->stop();
    // Forgetting the last pause lets a new start stop again at the same pause, while ending a
    // pause (which does not call this) does not.
    resetLastPause();
    if (!m_autoScrolling)
        return;
    m_autoScrolling = false;
    emit autoScrollStateChanged(false);
}

bool CSongViewDlg::isAutoScrollPaused() const
{
    return m_autoScrolling && m_pauseTimer->isActive();
}

void CSongViewDlg::setTempo(int tempo)
{
    tempo = std::clamp(tempo, minimumTempo, maximumTempo);
    // A tempo equal to the current one does not count as a choice, so the song's own time or tempo
    // keeps setting the pace.
    if (tempo != m_tempo)
        m_tempoPicked = true;
    m_tempo = tempo;
    if (m_autoScrolling && !m_pauseTimer->isActive()) {
        m_scrollSpeed = computeSpeed();
        m_lastTick = now();
    }
}

void CSongViewDlg::resetLastPause()
{
    m_lastPausePosition = -1;
}

// Moves by the time since the last tick rather than by the timer's period:
// timers come late on a busy machine, and the song must still end on time.
void CSongViewDlg::autoScrollTick()
{
    // Ticks can still arrive after stopping, or while a pause runs; they do nothing.
    if (!m_autoScrolling || m_pauseTimer->isActive())
        return;
    const bool pdf = isPdfShown();
    const int position = scrollPosition();
    // The canvas keeps the pauses of the last text song while a PDF shows.
    const std::optional<AutoscrollPause> pause =
        pdf ? std::nullopt : m_canvas->pauseAtScrollPosition(position);
    // A pause fires once per position: after it ends, the same position is still
    // m_lastPausePosition and is scrolled through.
    if (pause && pause->position != m_lastPausePosition) {
        MV_TRACE("Pause for %f at %d", pause->seconds, pause->position);
        m_lastPausePosition = pause->position;
        beginPause(pause->seconds);
        return;
    }
    if (std::abs(position - m_scrollPos) > manualScrollThreshold) {
        MV_TRACE("manual scroll while auto-scrolling current %.0f actual scrollpos: %d", m_scrollPos,
                 position);
        m_scrollPos = position;
    }
    const qint64 time = now();
    // A late tick moves by the real time since the last one, clamped to 0–1000 ms, so a stalled
    // machine does not jump more than one second's worth. A clock that runs backwards moves
    // nothing.
    const qint64 elapsed = std::clamp<qint64>(time - m_lastTick, 0, longestTick);
    m_lastTick = time;
    m_scrollPos += m_scrollSpeed * static_cast<double>(elapsed);
    // A fast scroll moves further per tick than a pause's band is high:
    // stop on the pause's line instead of jumping past it.
    if (const std::optional<int> pauseTop =
            pdf ? std::nullopt
                : m_canvas->pauseTopBetween(position, static_cast<int>(m_scrollPos), m_lastPausePosition))
        m_scrollPos = *pauseTop;
    const bool endReached = setScrollPosition(static_cast<int>(m_scrollPos));
    // Scrolling also stops once the content fits the view, because there is nothing left to
    // scroll.
    if (endReached || !isScrollable())
        stopAutoScroll();
}

void CSongViewDlg::beginPause(float seconds)
{
    m_scrollTimer->stop();
    // Negative seconds give a zero-length pause, and very long ones are capped at longestPauseMs.
    const double ms = std::clamp(static_cast<double>(seconds) * 1000, 0.0,
                                 static_cast<double>(longestPauseMs));
    m_pauseTimer->start(static_cast<int>(ms));
    m_pauseLabel->setText(QString::asprintf("Pause %.1f s", static_cast<double>(seconds)));
    m_pauseLabel->adjustSize();
    placePauseLabel();
    m_pauseLabel->show();
    // raise() keeps the label above the canvas or PDF view, which share the same parent and
    // geometry.
    m_pauseLabel->raise();
}

void CSongViewDlg::endAutoScrollPause()
{
    // A stop during the pause has already ended scrolling, so there is nothing to resume.
    if (!m_autoScrolling)
        return;
    // lastPause keeps its position, so the same pause does not stop us again.
    startAutoScroll();
}

void CSongViewDlg::placePauseLabel()
{
    // Beside the scroll bar, not over it.
    const int right = m_canvas->isVisible() ? m_canvas->viewport()->width() : width();
    // With a 780 px viewport and a 90 px label the label sits at x = 690. A label wider than the
    // view sticks to the left edge.
    m_pauseLabel->move(std::max(0, right - m_pauseLabel->width()), 0);
}

// --- Window events ------------------------------------------------------

void CSongViewDlg::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    MV_TRACE("CSongViewDlg::OnSize %d %d %d", 0, event->size().width(), event->size().height());
    // An empty size (for example while minimised) would give a zero-width viewport and a zero zoom
    // factor.
    if (event->size().isEmpty())
        return;
    m_canvas->setGeometry(rect());
    if (m_pdfView) {
        m_pdfView->setGeometry(rect());
        // A custom zoom is a multiple of the viewport width, so it must be worked out again after
        // a resize.
        if (isPdfShown())
            applyPdfZoom();
    }
    m_viewerMissing->setGeometry(rect());
    placePauseLabel();
}

void CSongViewDlg::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The canvas may have laid the song out for its new size already.
    if (!event->spontaneous() && (m_layoutStale || m_canvas->sizeChangedSinceLayout()))
        relayout();
}
