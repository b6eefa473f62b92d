#include "ui/chords/ChordCanvas.h"

#include "platform/Trace.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

CChordCanvas::CChordCanvas(const COptions &options, const CInstruments &instruments, const CChords &chords,
                           bool withNames, QWidget *parent)
    : QWidget(parent)
    , m_render(options, instruments, chords)
    , m_withNames(withNames)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CChordCanvas::setChords(std::vector<CChord> chords)
{
    m_chords = std::move(chords);
    m_selected.reset();
    m_frame = QRect();
    m_render.clearDrawn();
    update();
}

QRect CChordCanvas::chordRect(int index)
{
    layOutUnpainted();
    if (index < 0 || index >= int(m_render.drawn.size()))
        return QRect();
    return toDevice(m_render.drawn[size_t(index)].rect);
}

QRect CChordCanvas::toDevice(const QRect &twips) const
{
    return QRect(QPoint(m_render.toDeviceX(twips.left()), m_render.toDeviceY(twips.top())),
                 QPoint(m_render.toDeviceX(twips.right()), m_render.toDeviceY(twips.bottom())));
}

void CChordCanvas::paintEvent(QPaintEvent *)
{
    QPainter dc(this);
    dc.fillRect(rect(), Qt::white);
    MV_TRACE("CChordCanvas::OnDraw chord %s (%d)\n",
             qUtf8Printable(m_chords.empty() ? QString() : m_chords.front().name), int(m_chords.size()));
    const int height = m_render.setup(dc, int(m_chords.size()), width(), m_withNames);
    m_render.clearDrawn();
    m_render.drawAll(dc, m_chords, m_withNames);
    dc.resetTransform();
    if (!m_frame.isNull()) {
        dc.setPen(QPen(palette().highlight().color(), 2));
        dc.setBrush(Qt::NoBrush);
        dc.drawRect(m_frame.adjusted(1, 1, -1, -1));
    }
    // In a scroll area the rows decide the height; a growing window reflows them.
    if (m_withNames && height != minimumHeight())
        setMinimumHeight(height);
}

// The hit areas are recorded while drawing. A click that comes before the
// first paint of new chords (the window just opened, another instrument was
// picked) lays them out on a scratch image of the same resolution.
void CChordCanvas::layOutUnpainted()
{
    if (!m_render.drawn.empty() || m_chords.empty())
        return;
    constexpr double inchesPerMetre = 39.37007874;
    QImage scratch(1, 1, QImage::Format_RGB32);
    scratch.setDotsPerMeterX(qRound(logicalDpiX() * inchesPerMetre));
    scratch.setDotsPerMeterY(qRound(logicalDpiY() * inchesPerMetre));
    QPainter dc(&scratch);
    m_render.setup(dc, int(m_chords.size()), width(), m_withNames);
    m_render.drawAll(dc, m_chords, m_withNames);
}

// The listed fingering under the point, not the copy drawn for the tuning:
// editing, removing and saving must act on the stored frets.
std::optional<CChord> CChordCanvas::listedAt(const QPoint &point) const
{
    const QPoint twips(m_render.toTwipsX(point.x()), m_render.toTwipsY(point.y()));
    for (size_t i = 0; i < m_render.drawn.size() && i < m_chords.size(); ++i) {
        if (m_render.drawn[i].rect.contains(twips)) {
            CChord chord = m_chords[i];
            chord.rect = m_render.drawn[i].rect;
            return chord;
        }
    }
    return std::nullopt;
}

void CChordCanvas::setFrameAt(const QPoint &point)
{
    const auto chord = m_render.chordAt(point);
    m_frame = chord ? toDevice(chord->rect) : QRect();
    update();
}

void CChordCanvas::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    layOutUnpainted();
    setFrameAt(point);
    if (event->button() == Qt::RightButton) {
        if (const auto chord = listedAt(point)) {
            m_selected = chord;
            emit chordContextMenu(*chord, event->globalPosition().toPoint());
        }
    }
}

void CChordCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    layOutUnpainted();
    if (const auto chord = listedAt(event->position().toPoint())) {
        m_selected = chord;
        emit chordReleased(*chord);
    }
}
