#include "ui/SongCanvas.h"

#include "CommandIds.h"
#include "chords/ChordNames.h"
#include "platform/Trace.h"
#include "render/AutoZoom.h"
#include "render/ColorRef.h"
#include "render/Render.h"
#include "settings/Options.h"
#include "song/Directives.h"
#include "song/Song.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QScroller>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// Lines moved by the arrow keys, in pixels.
constexpr int lineStep = 20;
// Above this an image of the whole song costs more memory than it saves
// time: such a song is drawn straight to the window instead.
constexpr qint64 largestBufferBytes = qint64(256) << 20;
// The longest song text laid out (characters): hundreds of times the
// largest real song, and laid out in under a second.
constexpr qsizetype largestShownSong = qsizetype(2) << 20;

} // namespace

CSongCanvas::CSongCanvas(COptions &options, CInstruments &instruments, CChords &chords,
                         QWidget *parent)
    : QAbstractScrollArea(parent),
      m_options(options),
      m_render(std::make_unique<CRender>(options, instruments, chords))
{
    setObjectName(QStringLiteral("Canvas"));
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    // paintEvent covers every pixel it is asked for, so scrolling can move
    // the pixels already on screen.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setSingleStep(lineStep);
    // The song follows the finger one to one.
    QScroller::grabGesture(viewport(), QScroller::TouchGesture);
}

CSongCanvas::~CSongCanvas() = default;

QColor CSongCanvas::backgroundColour() const
{
    return fromColorRef(m_options.textfont.bgcolor);
}

QSize CSongCanvas::initRender(int scale)
{
    // The layout measures on an image of the screen's resolution: painting on
    // the widget itself is only allowed while it paints.
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(viewport()->logicalDpiX() / 0.0254));
    device.setDotsPerMeterY(qRound(viewport()->logicalDpiY() / 0.0254));
    // Hide Chords and Hide Lyrics are the view's, read at every layout.
    m_render->setShowChords(m_options.showChords != 0);
    m_render->setShowLyrics(m_options.showLyrics != 0);
    return layoutInWindow(*m_render, m_options, device, shownText(*m_song), m_song->getCategory(),
                          viewport()->width(), scale);
}

QString CSongCanvas::shownText(const CSong &song)
{
    QString text = song.getText();
    if (text.size() <= largestShownSong)
        return text;
    const QLocale locale;
    return QStringLiteral("{title: %1}\r\n{c: This song is too large to show: %2 characters, and the view shows "
                          "songs of up to %3. Edit it to make it shorter.}\r\n")
        .arg(directiveSafeValue(song.getTitle()), locale.toString(text.size()), locale.toString(largestShownSong));
}

void CSongCanvas::layoutSong(int markStart, int markLength)
{
    clearMark();
    m_inLayout = true;
    verticalScrollBar()->setValue(0);
    if (!m_song) {
        m_buffer = QImage();
        m_columns = 1;
        m_songHeight = m_scrollHeight = 0;
        m_scrollable = false;
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        updateScrollRange();
        m_inLayout = false;
        viewport()->update();
        return;
    }
    ++m_layoutCount;
    measure();
    // The scroll bar takes width from the song: when it has to come or go,
    // the song is measured again for the width that is left. Setting the
    // bar here, not as needed, keeps it from flickering in and out.
    const bool barShown = verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
    if (m_scrollable != barShown) {
        setVerticalScrollBarPolicy(m_scrollable ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        measure();
    }
    updateScrollRange();
    drawBuffer(markStart, markLength);
    m_layoutSize = viewport()->size();
    m_inLayout = false;
    viewport()->update();
}

void CSongCanvas::measure()
{
    const QSize client = viewport()->size();
    m_zoomStep = m_options.scaleview;
    QSize songSize = initRender(m_zoomStep);
    m_columns = columnsForHeight(*m_render, songSize, client.height());
    if (m_options.autozoom) {
        // The zoom step found is for this layout only; scaleview stays as set.
        const ZoomChoice choice = chooseAutoZoom(
            *m_render, [this](int zoomStep) { return initRender(zoomStep); }, client, m_columns);
        m_columns = choice.columns;
        m_zoomStep = choice.zoomStep;
        songSize = choice.songSize;
    }
    m_songHeight = std::max(0, songSize.height());
    m_scrollHeight = m_columns >= 2 ? client.height() : m_songHeight;
    m_scrollable = m_scrollHeight > client.height();
}

void CSongCanvas::updateScrollRange()
{
    const int page = viewport()->height();
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(std::max(1, page));
    bar->setRange(0, std::max(0, m_scrollHeight - page));
}

void CSongCanvas::drawBuffer(int markStart, int markLength)
{
    const int width = std::max(1, viewport()->width());
    const int height = std::max(1, m_scrollHeight);
    MV_TRACE("Creating double buffer %d %d", width, height);
    m_buffer = qint64(width) * height * 4 <= largestBufferBytes
        ? QImage(width, height, QImage::Format_RGB32)
        : QImage();
    if (m_buffer.isNull()) {
        // Too large to hold: paintEvent draws the song directly.
        MV_TRACE("No memory for the double buffer");
        m_markStart = markStart;
        m_markLength = markLength;
        return;
    }
    m_buffer.setDotsPerMeterX(qRound(viewport()->logicalDpiX() / 0.0254));
    m_buffer.setDotsPerMeterY(qRound(viewport()->logicalDpiY() / 0.0254));
    m_buffer.fill(backgroundColour());
    QPainter painter(&m_buffer);
    // Columns below the window cannot be seen: only the buffer's lines are drawn.
    painter.setClipRect(m_buffer.rect());
    paintMarkBackground(painter, markStart, markLength);
    drawSong(painter, markStart, markLength);
}

// The layout draws marked text in the highlighted-text colour and leaves its
// background to the view: a pass that draws nothing visible finds where the
// marked pieces go, and the highlight goes under them first.
void CSongCanvas::paintMarkBackground(QPainter &painter, int markStart, int markLength)
{
    if (markLength <= 0)
        return;
    QImage scratch(1, 1, QImage::Format_RGB32);
    scratch.setDotsPerMeterX(m_buffer.dotsPerMeterX());
    scratch.setDotsPerMeterY(m_buffer.dotsPerMeterY());
    {
        QPainter recorder(&scratch);
        m_render->setRecordDrawing(true);
        drawSong(recorder, markStart, markLength);
    }
    const QColor highlight = palette().color(QPalette::Active, QPalette::Highlight);
    for (const DrawnText &piece : m_render->drawnTexts()) {
        if (!piece.marked)
            continue;
        const QRect r = piece.rect;
        // The pieces are placed from the song's origin, inside the margin.
        painter.fillRect(QRect(QPoint(m_render->toDeviceX(r.left()), m_render->toDeviceY(r.top())),
                               QPoint(m_render->toDeviceX(r.right() + 1) - 1,
                                      m_render->toDeviceY(r.bottom() + 1) - 1))
                             .translated(m_render->origin()),
                         highlight);
    }
    m_render->setRecordDrawing(false);
}

void CSongCanvas::drawSong(QPainter &painter, int markStart, int markLength)
{
    drawInWindow(*m_render, painter, viewport()->size(), m_columns, markStart, markLength);
}

int CSongCanvas::scrollPosition() const
{
    return verticalScrollBar()->value();
}

int CSongCanvas::maximumScrollPosition() const
{
    return verticalScrollBar()->maximum();
}

bool CSongCanvas::setScrollPosition(int position)
{
    const int kept = std::clamp(position, 0, maximumScrollPosition());
    verticalScrollBar()->setValue(kept);
    return kept != position;
}

void CSongCanvas::scrollToTextPosition(int position)
{
    const int y = m_render->yOfTextOffset(position);
    const int total = m_render->yOfTextOffset(-1);
    if (total <= 0 || !m_scrollable)
        return;
    const int page = viewport()->height();
    const int target = static_cast<int>(static_cast<qint64>(m_scrollHeight) * y / total);
    int newPosition = scrollPosition();
    if (newPosition > target)
        newPosition = 0;
    if (newPosition + page < target)
        newPosition = target - page / 20;
    setScrollPosition(std::max(0, newPosition));
    viewport()->update();
}

// Compared in pixels, as pauseTopBetween does: a pause's top converted to
// pixels and back can land above its position, and auto-scroll, stopped on
// that pixel, would then pass the pause by.
std::optional<AutoscrollPause> CSongCanvas::pauseAtScrollPosition(int y) const
{
    for (const AutoscrollPause &pause : m_render->pauses()) {
        if (m_render->toDeviceY(pause.position) <= y
            && y < m_render->toDeviceY(pause.position + pause.height))
            return pause;
    }
    return std::nullopt;
}

std::optional<int> CSongCanvas::pauseTopBetween(int from, int to, int ignoredPosition) const
{
    for (const AutoscrollPause &pause : m_render->pauses()) {
        const int top = m_render->toDeviceY(pause.position);
        if (pause.position != ignoredPosition && top > from && top <= to)
            return top;
    }
    return std::nullopt;
}

void CSongCanvas::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QRect area = event->rect();
    const int top = scrollPosition();
    // Only the buffer's part of the area is copied; the rest is background.
    const QRect buffered = m_buffer.isNull()
        ? QRect()
        : area.intersected(QRect(0, -top, m_buffer.width(), m_buffer.height()));
    if (!m_song || buffered != area)
        painter.fillRect(area, backgroundColour());
    if (!m_song)
        return;
    if (m_buffer.isNull()) {
        // Only the lines in the area are drawn.
        painter.setClipRect(area);
        painter.translate(0, -top);
        drawSong(painter, m_markStart, m_markLength);
        painter.resetTransform();
    } else if (!buffered.isEmpty()) {
        painter.drawImage(buffered.topLeft(), m_buffer, buffered.translated(0, top));
    }
    if (!m_markRect.isEmpty()) {
        QPen pen(fromColorRef(m_options.chordfont.fgcolor));
        pen.setStyle(Qt::DotLine);
        pen.setWidth(1);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(m_markRect.adjusted(0, 0, -1, -1));
    }
}

void CSongCanvas::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (m_inLayout || viewport()->size().isEmpty() || viewport()->size() == m_layoutSize)
        return;
    emit resized();
}

void CSongCanvas::scrollContentsBy(int, int dy)
{
    // The mark belongs to the old position; without one, the pixels on
    // screen move and only the uncovered strip is copied from the buffer.
    if (!m_markRect.isEmpty()) {
        m_markRect = QRect();
        m_markPressed = false;
        viewport()->update();
        return;
    }
    viewport()->scroll(0, dy);
}

void CSongCanvas::keyPressEvent(QKeyEvent *event)
{
    MV_TRACE("OnKeyDown %d", event->key());
    const bool sideways = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right;
    if (sideways || songScrollKey(*event, *verticalScrollBar(), [this](int id) { emit commandRequested(id); }))
        event->accept();
    else
        event->ignore(); // the main window's (its shortcuts and keys)
}

bool CSongCanvas::songScrollKey(const QKeyEvent &event, QScrollBar &bar, const std::function<void(int)> &command)
{
    const bool hasScrollBar = bar.maximum() > bar.minimum();
    auto lineScroll = [&bar](int delta) {
        MV_TRACE("Scrollbar %d %d %d", bar.minimum(), bar.value(), bar.maximum() + bar.pageStep());
        bar.setValue(bar.value() + delta);
    };
    switch (event.key()) {
    case Qt::Key_Up:
        lineScroll(-bar.singleStep());
        break;
    case Qt::Key_Down:
        lineScroll(bar.singleStep());
        break;
    case Qt::Key_PageUp:
        if (hasScrollBar && bar.value() > bar.minimum()) {
            bar.setValue(bar.value() - bar.pageStep());
        } else {
            MV_TRACE("Move to next song:%d", 0);
            command(ID_PREVIOUS_SONG);
        }
        break;
    case Qt::Key_PageDown:
        if (hasScrollBar && bar.value() < bar.maximum()) {
            bar.setValue(bar.value() + bar.pageStep());
        } else {
            MV_TRACE("Move to next song:%d", 1);
            command(ID_NEXT_SONG);
        }
        break;
    case Qt::Key_Home:
        bar.setValue(bar.minimum());
        break;
    case Qt::Key_End:
        bar.setValue(bar.maximum());
        break;
    default:
        return false;
    }
    return true;
}

QPoint CSongCanvas::songPoint(QPoint viewportPoint) const
{
    return viewportPoint + QPoint(0, scrollPosition());
}

std::optional<QRect> CSongCanvas::chordRectAt(QPoint viewportPoint) const
{
    if (!m_song)
        return std::nullopt;
    const std::optional<CChord> chord = m_render->chordAt(songPoint(viewportPoint));
    if (!chord)
        return std::nullopt;
    const QRect twips = chord->rect;
    const QRect device(QPoint(m_render->toDeviceX(twips.left()), m_render->toDeviceY(twips.top())),
                       QPoint(m_render->toDeviceX(twips.right()), m_render->toDeviceY(twips.bottom())));
    return device.translated(m_render->origin() - QPoint(0, scrollPosition())).adjusted(-1, -1, 1, 1);
}

void CSongCanvas::setMark(const QRect &rect, bool pressed)
{
    if (rect == m_markRect && !pressed && !m_markPressed) {
        MV_TRACE("Already marked");
        return;
    }
    clearMark();
    m_markRect = rect;
    m_markPressed = pressed;
    viewport()->update(rect.adjusted(-1, -1, 1, 1));
}

void CSongCanvas::clearMark()
{
    if (m_markRect.isEmpty())
        return;
    const QRect old = m_markRect;
    m_markRect = QRect();
    m_markPressed = false;
    viewport()->update(old.adjusted(-1, -1, 1, 1));
}

bool CSongCanvas::overActiveArea(QPoint viewportPoint) const
{
    return chordRectAt(viewportPoint)
        || (m_song && m_render->linkAt(songPoint(viewportPoint)));
}

void CSongCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (const std::optional<QRect> rect = chordRectAt(point))
        setMark(*rect, false);
    else
        clearMark();
    viewport()->setCursor(overActiveArea(point) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CSongCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    MV_TRACE("OnLButtonDown");
    setFocus(Qt::MouseFocusReason);
    if (const std::optional<QRect> rect = chordRectAt(event->position().toPoint()))
        setMark(*rect, true);
    else
        clearMark();
}

void CSongCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    MV_TRACE("OnLButtonUp");
    clearMark();
    clickAt(event->position().toPoint());
}

QString CSongCanvas::chordNameForClick(const QString &name) const
{
    if (!isNashvilleChord(name) || !m_song)
        return name;
    const QString display = m_render->getDisplayAccidental();
    const QChar accidental = display.isEmpty() ? QChar() : display.at(0);
    const QString key = m_song->getKey();
    const QString shownKey = key.isEmpty()
        ? key
        : transposeChordName(key, m_render->getTransposition(), accidental, false);
    return nashvilleToChord(name, shownKey, accidental);
}

void CSongCanvas::clickAt(QPoint viewportPoint)
{
    if (!m_song) {
        emit emptyAreaClicked();
        return;
    }
    const QPoint point = songPoint(viewportPoint);
    if (const std::optional<CChord> chord = m_render->chordAt(point)) {
        if (const std::optional<QRect> rect = chordRectAt(viewportPoint))
            setMark(*rect, false);
        emit chordClicked(chordNameForClick(chord->getName()));
    } else if (const std::optional<LinkInfo> link = m_render->linkAt(point)) {
        MV_TRACE("Link %s", qUtf8Printable(link->target));
        openLink(link->target);
    } else {
        emit emptyAreaClicked();
    }
}

QUrl CSongCanvas::linkUrl(const QString &target, const QString &songDirectory)
{
    const QString trimmed = target.trimmed();
    // Song links may leave out the scheme of a web address.
    if (trimmed.startsWith(QStringLiteral("www."), Qt::CaseInsensitive))
        return QUrl(QStringLiteral("http://") + trimmed, QUrl::TolerantMode);
    const QUrl url(trimmed, QUrl::StrictMode);
    // "C:/x" parses with the scheme "c": one-letter schemes are drive letters.
    if (url.isValid() && url.scheme().size() > 1)
        return url;
    const QString path = QDir::isAbsolutePath(trimmed)
        ? trimmed
        : QDir(songDirectory).absoluteFilePath(trimmed);
    return QUrl::fromLocalFile(QDir::cleanPath(path));
}

void CSongCanvas::openLink(const QString &target) const
{
    const QUrl url = linkUrl(target, m_options.sourcedir);
    if (!QDesktopServices::openUrl(url))
        MV_TRACE("Could not open link %s", qUtf8Printable(url.toString()));
}

bool CSongCanvas::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Leave)
        clearMark();
    return QAbstractScrollArea::viewportEvent(event);
}
