/*
 * Draws the tool bar pictures and the program's icon in code with QPainter, so each one scales to
 * whatever pixel size is asked for. toolBarIcon paints one command's picture onto a transparent
 * pixmap through drawIcon. drawIcon picks shapes by command id and builds them from helpers for
 * pages, magnifiers, triangles and text glyphs. All coordinates are fractions of the width and
 * height. The helpers set brush, pen or font without restoring them, but each icon has its own
 * painter, so those changes reach only later strokes of the same picture.
 */
#include "ui/ToolBarIcons.h"

#include "CommandIds.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

const QColor ink(0x30, 0x30, 0x30);
const QColor paper(0xFF, 0xFF, 0xFF);
const QColor accent(0x1F, 0x6F, 0xC0);

// A paper-filled page with four text lines spaced at fifths of its height, each inset a fifth of
// the width on both sides.
void drawPage(QPainter &p, const QRectF &r)
{
    p.setBrush(paper);
    p.drawRect(r);
    const qreal step = r.height() / 5;
    for (int i = 1; i < 5; ++i)
        p.drawLine(QPointF(r.left() + r.width() * 0.2, r.top() + i * step),
                   QPointF(r.right() - r.width() * 0.2, r.top() + i * step));
}

void drawMagnifier(QPainter &p, qreal w, qreal h)
{
    const QRectF glass(w * 0.1, h * 0.08, w * 0.55, h * 0.55);
    p.setBrush(paper);
    p.drawEllipse(glass);
    QPen handle = p.pen();
    // The handle is an eighth of the width but at least 2 pixels: a 16-pixel icon (w 15) gets 2, a
    // 32-pixel one (w 31) about 3.9. Anything drawn after this in the same picture keeps the thick
    // pen.
    handle.setWidthF(qMax(2.0, w / 8));
    p.setPen(handle);
    p.drawLine(QPointF(w * 0.58, h * 0.58), QPointF(w * 0.9, h * 0.9));
}

void drawTriangle(QPainter &p, qreal w, qreal h, bool up)
{
    QPainterPath path;
    const qreal top = h * 0.2, bottom = h * 0.8;
    path.moveTo(w * 0.5, up ? top : bottom);
    path.lineTo(w * 0.1, up ? bottom : top);
    path.lineTo(w * 0.9, up ? bottom : top);
    path.closeSubpath();
    p.setBrush(accent);
    p.drawPath(path);
}

// One bold character centred in a w by h box, at 95% of the height so it nearly fills it; the pen
// turns to the accent colour.
void drawGlyph(QPainter &p, qreal w, qreal h, const QString &text)
{
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(int(h * 0.95));
    font.setBold(true);
    p.setFont(font);
    p.setPen(accent);
    p.drawText(QRectF(0, 0, w, h), Qt::AlignCenter, text);
}

// Ids without a case draw nothing, which leaves the pixmap transparent.
void drawIcon(QPainter &p, int id, qreal w, qreal h)
{
    switch (id) {
    case ID_SONG_LIST:
        for (int i = 0; i < 3; ++i) {
            const qreal y = h * (0.25 + 0.25 * i);
            p.setBrush(accent);
            p.drawRect(QRectF(w * 0.08, y - h * 0.07, w * 0.14, h * 0.14));
            p.drawLine(QPointF(w * 0.32, y), QPointF(w * 0.92, y));
        }
        break;
    case ID_REFRESH: {
        QPen pen = p.pen();
        pen.setWidthF(qMax(1.5, w / 10));
        pen.setColor(accent);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const QRectF arc(w * 0.18, h * 0.18, w * 0.64, h * 0.64);
        // Qt arc angles are in sixteenths of a degree: the arc starts at 12 o'clock and sweeps 270
        // degrees counter-clockwise, leaving the top-right quarter open.
        p.drawArc(arc, 90 * 16, 270 * 16);
        // Halving w and h puts the arrowhead in the top-left quarter, beside the arc's start.
        drawTriangle(p, w * 0.5, h * 0.5, true);
        break;
    }
    case ID_EDIT_FIND:
        drawMagnifier(p, w, h);
        break;
    case ID_FIND_NEXT:
        drawMagnifier(p, w * 0.8, h * 0.8);
        p.setBrush(accent);
        p.drawPolygon(QPolygonF({QPointF(w * 0.6, h * 0.55), QPointF(w * 0.98, h * 0.75), QPointF(w * 0.6, h * 0.95)}));
        break;
    case ID_EDIT_COPY:
        drawPage(p, QRectF(w * 0.08, h * 0.05, w * 0.55, h * 0.65));
        drawPage(p, QRectF(w * 0.37, h * 0.3, w * 0.55, h * 0.65));
        break;
    case ID_TRANSPOSE_UP:
        drawTriangle(p, w, h, true);
        break;
    case ID_TRANSPOSE_DOWN:
        drawTriangle(p, w, h, false);
        break;
    case ID_TRANSPOSE_RESET:
        p.setBrush(paper);
        p.drawEllipse(QRectF(w * 0.15, h * 0.15, w * 0.7, h * 0.7));
        // With 80% of the height the zero is centred higher and drawn smaller: with h 31 its box
        // is 24.8 high and the font 23 pixels.
        drawGlyph(p, w, h * 0.8, QStringLiteral("0"));
        break;
    case ID_SAVE_TRANSPOSED:
        p.setBrush(accent);
        p.drawRect(QRectF(w * 0.1, h * 0.1, w * 0.8, h * 0.8));
        p.setBrush(paper);
        p.drawRect(QRectF(w * 0.25, h * 0.1, w * 0.5, h * 0.3));
        p.drawRect(QRectF(w * 0.22, h * 0.55, w * 0.56, h * 0.35));
        break;
    case ID_ALL_SHARPS:
        drawGlyph(p, w, h, QStringLiteral("#"));
        break;
    case ID_ALL_FLATS:
        drawGlyph(p, w, h, QStringLiteral("b"));
        break;
    case ID_CAPO_POPUP:
        // Strings across a neck with the capo's bar over them.
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(w * (0.2 + 0.2 * i), h * 0.1), QPointF(w * (0.2 + 0.2 * i), h * 0.9));
        p.setBrush(accent);
        p.drawRoundedRect(QRectF(w * 0.05, h * 0.4, w * 0.9, h * 0.2), 2, 2);
        break;
    case ID_AUTOSCROLL_START: {
        QPainterPath play;
        play.moveTo(w * 0.25, h * 0.15);
        play.lineTo(w * 0.85, h * 0.5);
        play.lineTo(w * 0.25, h * 0.85);
        play.closeSubpath();
        p.setBrush(accent);
        p.drawPath(play);
        break;
    }
    case ID_FILE_SAVE:
        // A disk in ink; Save Transposed has the blue one.
        p.setBrush(ink);
        p.drawRect(QRectF(w * 0.1, h * 0.1, w * 0.8, h * 0.8));
        p.setBrush(paper);
        p.drawRect(QRectF(w * 0.25, h * 0.1, w * 0.5, h * 0.3));
        p.drawRect(QRectF(w * 0.22, h * 0.55, w * 0.56, h * 0.35));
        break;
    case ID_FILE_NEW:
        // A blank page with a star of new ink in its corner.
        drawPage(p, QRectF(w * 0.12, h * 0.05, w * 0.6, h * 0.88));
        p.setBrush(accent);
        p.drawEllipse(QPointF(w * 0.72, h * 0.28), w * 0.2, h * 0.2);
        break;
    case ID_EDIT_CUT:
        // Scissors: two blades crossing above two rings.
        p.drawLine(QPointF(w * 0.3, h * 0.05), QPointF(w * 0.62, h * 0.62));
        p.drawLine(QPointF(w * 0.7, h * 0.05), QPointF(w * 0.38, h * 0.62));
        p.setBrush(paper);
        p.drawEllipse(QRectF(w * 0.1, h * 0.6, w * 0.32, h * 0.32));
        p.drawEllipse(QRectF(w * 0.58, h * 0.6, w * 0.32, h * 0.32));
        break;
    case ID_EDIT_PASTE:
        // A clipboard with a page on it.
        p.setBrush(accent);
        p.drawRect(QRectF(w * 0.1, h * 0.12, w * 0.62, h * 0.82));
        p.setBrush(paper);
        p.drawRect(QRectF(w * 0.28, h * 0.04, w * 0.26, h * 0.14));
        drawPage(p, QRectF(w * 0.4, h * 0.35, w * 0.55, h * 0.62));
        break;
    case ID_AUTOSCROLL_PAUSE:
        p.setBrush(accent);
        p.drawRect(QRectF(w * 0.22, h * 0.15, w * 0.2, h * 0.7));
        p.drawRect(QRectF(w * 0.58, h * 0.15, w * 0.2, h * 0.7));
        break;
    case ID_PLAY_MUSIC:
        // An eighth note: its head, stem and flag.
        p.setBrush(accent);
        p.drawEllipse(QRectF(w * 0.15, h * 0.62, w * 0.4, h * 0.28));
        p.drawLine(QPointF(w * 0.53, h * 0.74), QPointF(w * 0.53, h * 0.1));
        p.drawLine(QPointF(w * 0.53, h * 0.1), QPointF(w * 0.82, h * 0.35));
        break;
    default:
        break;
    }
}

} // namespace

// The pixmap is cleared to transparent first, so only the drawn shapes show over the tool bar.
QIcon toolBarIcon(int commandId, QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ink, 1));
        // One pixel less than the pixmap keeps shapes that reach the right or bottom edge inside
        // it, outline included: a 16 by 16 pixmap is drawn as 15 by 15.
        drawIcon(painter, commandId, size.width() - 1, size.height() - 1);
    }
    return QIcon(pixmap);
}

QImage drawProgramIcon(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = side;
    // The outline is a 32nd of the side but at least 1 pixel: 1 at 16 and 32, 1.5 at 48.
    p.setPen(QPen(ink, qMax(1.0, s / 32)));
    p.setBrush(paper);
    p.drawRoundedRect(QRectF(s * 0.1, s * 0.04, s * 0.8, s * 0.92), s * 0.08, s * 0.08);
    // An eighth note: head, stem and flag.
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawEllipse(QRectF(s * 0.25, s * 0.6, s * 0.3, s * 0.22));
    p.drawRect(QRectF(s * 0.5, s * 0.2, s * 0.06, s * 0.52));
    QPainterPath flag;
    flag.moveTo(s * 0.56, s * 0.2);
    flag.cubicTo(s * 0.66, s * 0.3, s * 0.78, s * 0.34, s * 0.7, s * 0.52);
    flag.cubicTo(s * 0.7, s * 0.4, s * 0.62, s * 0.36, s * 0.56, s * 0.34);
    flag.closeSubpath();
    p.drawPath(flag);
    p.end();
    return image;
}

QIcon programIcon()
{
    QIcon icon;
    // Three sizes in one icon, so the window and the task bar can each use the nearest one.
    for (const int side : {16, 32, 48})
        icon.addPixmap(QPixmap::fromImage(drawProgramIcon(side)));
    return icon;
}
