/*
 * Draws chord diagrams, fretboards for string instruments and a keyboard with a staff beside it
 * for piano, in rows that wrap at the available width, and records where each chord went so that a
 * click can find it. setup must run first on an active painter: it sets the twips mapping, the
 * font and the cell and grid sizes that the shape and draw methods read. Each drawing splits into
 * a const shape step that computes geometry into a struct, kept as lastFretboard, lastKeyboard or
 * lastStaff, and a paint step that draws it. chordAt converts a device point to twips before
 * testing the rectangles in drawn.
 */
#include "render/ChordRender.h"

#include "chords/Chords.h"
#include "chords/Instruments.h"
#include "platform/SystemMetrics.h"
#include "platform/Trace.h"
#include "render/ColorRef.h"
#include "render/Note.h"
#include "settings/Options.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// Twips per inch, the unit every diagram size is in: device units are twips × dpi / 1440.
constexpr int twipsPerInch = 1440;
// Five fret spaces between six fret lines, so a dot's relative fret must fall in 0 to 4.
constexpr int fretsShown = 5;
const QString heartMark = QStringLiteral("\u2665");

// Sized in logical units, which are twips: 10 points are 200 twips. Without
// hinting the widths measured here are the widths drawn at any scale.
QFont diagramFont(int points, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    // A points value of 0 or less still gets a pixel size of 1.
    font.setPixelSize(std::max(1, points * 20));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Scales the painter so one logical unit is a twip. A caller that has set the
// mapping already keeps it, with its origin.
void setTwipsMapping(QPainter &dc, int dpiX, int dpiY)
{
    // Device pixels per twip, for example 96 / 1440 ≈ 0.0667 at 96 dpi.
    const qreal sx = qreal(dpiX) / twipsPerInch;
    const qreal sy = qreal(dpiY) / twipsPerInch;
    const QTransform combined = dc.combinedTransform();
    // Only the diagonal of the combined world and view transform is compared, so a translation
    // alone is no reason to reset.
    if (qFuzzyCompare(combined.m11(), sx) && qFuzzyCompare(combined.m22(), sy))
        return;
    const QTransform world = dc.worldTransform();
    // Replaces any world scale with the twips scale and keeps the world translation, so drawing
    // still starts at the caller's origin.
    dc.setWorldTransform(QTransform(sx, 0, 0, sy, world.dx(), world.dy()));
}

int mod7(int value)
{
    // Adding 7 before the second modulo keeps negative indices in 0..6: -1 gives ((-1 % 7) + 7) %
    // 7 = 6.
    return ((value % 7) + 7) % 7;
}

// The white key after which no black key follows: E and B.
bool hasBlackKeyAfter(int whiteKey)
{
    const int step = mod7(whiteKey);
    return step != 2 && step != 6;
}

// From the grid's right to the fret label: clear of the dots on the last
// string, which reach past the grid (measured as the label is placed).
int fretLabelGap(int dotRadius, int penWidth, const QFont &font)
{
    // For example, a dot radius of 40 and a pen of 10, with an 'o' 120 wide, give max(50, 60) =
    // 60.
    return std::max(dotRadius + penWidth, QFontMetrics(font).horizontalAdvance(u'o') / 2);
}

void drawTextAt(QPainter &dc, const QFontMetrics &metrics, const QString &text, QPoint topLeft)
{
    // drawText takes a baseline point, so the ascent is added to turn the top-left into it.
    dc.drawText(QPoint(topLeft.x(), topLeft.y() + metrics.ascent()), text);
}

void drawTextCentred(QPainter &dc, const QFontMetrics &metrics, const QString &text, QPoint centre)
{
    const int width = metrics.horizontalAdvance(text);
    // Half the advance to the left and half the line height up give the top-left from the centre.
    drawTextAt(dc, metrics, text, QPoint(centre.x() - width / 2, centre.y() - metrics.height() / 2));
}

// A treble clef in staff spaces: x to the right, y down, the origin on the G
// line. One stroke from the curl round the G line up to the loop above the
// staff, then straight down to the hook below it.
QPainterPath trebleClefStroke()
{
    // An open path, drawn only with a pen and NoBrush; each cubicTo starts where the last segment
    // ended.
    QPainterPath path(QPointF(0.15, 0.25));
    path.cubicTo(-0.55, 0.2, -0.5, -0.75, 0.25, -0.8);
    path.cubicTo(1.05, -0.8, 1.15, 0.55, 0.25, 0.75);
    path.cubicTo(-0.9, 1.0, -1.4, -0.3, -0.6, -1.2);
    path.cubicTo(0.2, -2.1, 0.9, -3.0, 0.75, -3.9);
    path.cubicTo(0.65, -4.7, 0.0, -4.6, -0.05, -3.8);
    path.lineTo(0.45, 1.8);
    path.cubicTo(0.55, 2.5, -0.3, 2.7, -0.5, 2.1);
    return path;
}

void drawTrebleClef(QPainter &dc, QPointF gLine, double space, const QColor &colour)
{
    dc.save();
    // Translating and then scaling makes one unit a staff space with the origin on the G line, so
    // the path needs no conversion and the 0.22 pen width is in staff spaces too.
    dc.translate(gLine);
    dc.scale(space, space);
    QPen pen(colour, 0.22, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    dc.setPen(pen);
    dc.setBrush(Qt::NoBrush);
    dc.drawPath(trebleClefStroke());
    dc.setPen(Qt::NoPen);
    dc.setBrush(colour);
    // A filled dot near the stroke's lower end, drawn with no pen so that its radius is exact.
    dc.drawEllipse(QPointF(-0.3, 2.05), 0.32, 0.32);
    // Undoes the translate and scale, so later drawing is back in twips.
    dc.restore();
}

} // namespace

CChordRender::CChordRender(const COptions &options, const CInstruments &instruments, const CChords &chords)
    : m_options(options), m_instruments(instruments), m_chords(chords)
{
}

int CChordRender::toDeviceX(int twips) const
{
    // The 64-bit product keeps twips × dpi from overflowing int; the division truncates toward
    // zero.
    return int(qint64(twips) * dpiX / twipsPerInch);
}

int CChordRender::toDeviceY(int twips) const
{
    return int(qint64(twips) * dpiY / twipsPerInch);
}

int CChordRender::toTwipsX(int device) const
{
    // A dpi of 0 or less returns the value unchanged instead of dividing by it.
    return dpiX > 0 ? int(qint64(device) * twipsPerInch / dpiX) : device;
}

int CChordRender::toTwipsY(int device) const
{
    return dpiY > 0 ? int(qint64(device) * twipsPerInch / dpiY) : device;
}

int CChordRender::setup(QPainter &dc, int count, int totalWidthDevice, bool withNames)
{
    // Without an active painter nothing is measured: the height is 0 and every member keeps its
    // former value.
    if (!dc.isActive() || !dc.device())
        return 0;
    // The count is kept between 1 and CChord::stringCount, so the per-string loops never run for
    // zero strings or past that count.
    stringCount = std::clamp(m_chords.stringCount(), 1, CChord::stringCount);
    m_instrument = m_instruments.current();
    // A sizePercent above 0 overrides the option. For example, 150 percent gives 15 points, a
    // pixel size of 300 twips; a percent below 10 gives 0 points, raised to 1.
    const int percent = sizePercent > 0 ? sizePercent : m_options.chordDiagramSizePercent;
    m_font = diagramFont(std::max(1, 10 * percent / 100), false);
    dpiX = dc.device()->logicalDpiX();
    dpiY = dc.device()->logicalDpiY();
    // Set before anything is measured; from here on, the painter's units are twips.
    setTwipsMapping(dc, dpiX, dpiY);
    totalWidth = toTwipsX(totalWidthDevice);

    // The font's pixel size is in twips, so every size derived from these metrics is in twips.
    const QFontMetrics metrics(m_font, dc.device());
    lineHeight = metrics.lineSpacing();
    spaceWidth = metrics.horizontalAdvance(u' ');
    // One twentieth of the text height, at least 1, so the lines thicken with the font.
    penWidth = std::max(1, metrics.height() / 20);
    // The width of "IIX" reserves room beside the grid; shapeFretboard takes the same width off
    // the hit area when no fret label is drawn.
    const int labelRoom = metrics.horizontalAdvance(QStringLiteral("IIX"));
    markRowHeight = metrics.height();
    // Fixed cells split the width evenly by the chords-per-row option. For example, 9000 twips and
    // 6 per row give cells 1500 wide, a dot radius and left margin of 75, and a height of 1800.
    if (fixedCells) {
        cellWidth = totalWidth / std::max(1, m_options.printNumChordsPerRow);
        dotRadius = gridLeft = cellWidth / 20;
        cellHeight = cellWidth * 12 / 10;
        // The widest fret label beside the last string's dots stays inside the cell.
        const int fretLabelRoom = fretLabelGap(dotRadius, penWidth, m_font) + QFontMetrics(m_font).horizontalAdvance(QStringLiteral("15"));
        // Clamped at 0, so a cell too narrow gives an empty grid instead of a negative width.
        gridWidth = std::max(0, cellWidth - gridLeft - std::max(labelRoom, fretLabelRoom));
        gridHeight = std::max(0, cellHeight - dotRadius - markRowHeight);
    } else {
        // Free cells grow from the space width instead: a space of 50 gives a grid 900 wide and
        // 1080 tall.
        dotRadius = gridLeft = spaceWidth;
        gridWidth = spaceWidth * 18;
        gridHeight = spaceWidth * 216 / 10;
        cellWidth = spaceWidth + labelRoom + gridLeft + gridWidth;
        cellHeight = gridHeight + spaceWidth + markRowHeight;
    }
    if (m_instrument.isPiano()) {
        if (fixedCells) {
            cellWidth = totalWidth / std::max(1, m_options.printNumChordsPerRow);
            // A fixed piano cell is 3/10 as tall as it is wide: 1500 wide gives 450.
            cellHeight = int(cellWidth * 0.3);
        } else {
            // A lone chord in a wide window keeps a keyboard's shape rather
            // than stretching its keys across the window.
            cellWidth = std::min(int(totalWidth * 0.8), cellHeight * 5 / 2);
        }
    }
    MV_TRACE("Actual chord size %dx%d", cellWidth, cellHeight);
    const int nameWidth = metrics.horizontalAdvance(QStringLiteral("Am"));
    // The name row is always measured, at one and a half times the width of "Am", but it is added
    // to the cell height only when names are drawn.
    nameRowHeight = nameWidth + nameWidth / 2;
    if (withNames)
        cellHeight += nameRowHeight;

    // Counts rows by wrapping cells of cellWidth. A chord that would pass totalWidth starts a new
    // row unless it is first in its row, so a cell wider than the whole width still takes one row.
    // For example, a width of 4000, cells of 1500 and 5 chords give rows of 2 and a height of 3
    // cells; a count of 0 gives one cell.
    int height = cellHeight;
    int x = 0;
    for (int i = 0; i < count; ++i) {
        if (x > 0 && x + cellWidth > totalWidth) {
            height += cellHeight;
            x = 0;
        }
        x += cellWidth;
    }
    // Returned in device pixels, unlike the twips members.
    return toDeviceY(height);
}

QColor CChordRender::nameColour(QColor colour) const
{
    // Only fixed cells take the chord font's colour; free cells keep the colour passed in.
    if (!fixedCells)
        return colour;
    const unsigned chordColour = m_options.chordfont.fgcolor;
    // Black when printing in black and white, or for that one colour value; otherwise the chord
    // font's colour.
    if ((printMode && m_options.printBlackWhite) || chordColour == 0xFFFFFF)
        return Qt::black;
    return fromColorRef(chordColour);
}

CChordRender::FretboardShape CChordRender::shapeFretboard(const CChord &chord, int x, int y, bool withName) const
{
    // Geometry only, in twips and without a painter, so the same shape can be drawn or inspected
    // afterwards.
    const QFontMetrics metrics(m_font);
    FretboardShape shape;
    const int baseFret = chord.getBaseFret();
    int width = cellWidth;
    if (baseFret < 2) // no fret label: the hit area ends nearer the grid
        width -= metrics.horizontalAdvance(QStringLiteral("IIX")) - metrics.horizontalAdvance(u'o');
    shape.rect = QRect(x, y, width, cellHeight);

    int top = y;
    if (withName) {
        shape.name = chord.getDisplayName(m_options.chordnamesnotation);
        const int textHeight = metrics.height();
        // The name is centred over the grid, not the cell; a name wider than the grid starts left
        // of the grid.
        shape.nameAt = QPoint(x + gridLeft + (gridWidth - metrics.horizontalAdvance(shape.name)) / 2, y + textHeight / 2);
        // The name takes one and a half text heights, which pushes the marks and the grid down.
        top += textHeight + textHeight / 2;
    }

    // The row of "o" and "x" marks sits above the grid.
    const int gridTop = top + markRowHeight;
    const int left = x + gridLeft;
    shape.grid = QRect(left, gridTop, gridWidth, gridHeight);
    const int columns = stringCount;
    for (int i = 0; i < columns; ++i)
        shape.stringX.push_back(left + (columns > 1 ? i * gridWidth / (columns - 1) : 0));
    for (int fret = 0; fret <= fretsShown; ++fret)
        shape.fretY.push_back(gridTop + fret * gridHeight / fretsShown);
    const bool reversed = m_options.reversestrings != 0;
    // With reversed strings, column i shows string columns - 1 - i, and the thick string moves to
    // the right edge.
    shape.thickString = reversed ? columns - 1 : 0;
    // Only a chord whose base fret is 1 draws the top line thick as a nut.
    shape.nut = baseFret == 1;

    const int markY = top + markRowHeight / 2;
    for (int i = 0; i < columns; ++i) {
        const int string = reversed ? columns - 1 - i : i;
        const int fret = chord.frets[size_t(string)];
        const int relative = chord.getRelativeFret(string);
        // A fret of 0 is an open string; a string not played, or a fret outside the five shown,
        // gets "x" instead of a dot.
        if (fret == 0) {
            shape.marks.push_back({QPoint(shape.stringX[size_t(i)], markY), QStringLiteral("o")});
        } else if (fret == CChord::notPlayed || relative < 0 || relative >= fretsShown) {
            shape.marks.push_back({QPoint(shape.stringX[size_t(i)], markY), QStringLiteral("x")});
        } else {
            // The dot sits midway in its fret space: relative fret 2 on a grid 1080 tall is 1080 ×
            // 2 / 5 + 1080 / 10 = 432 + 108 = 540 below the grid top.
            const int middleOfSpace = gridHeight * relative / fretsShown + gridHeight / (2 * fretsShown);
            shape.dots.push_back(QPoint(shape.stringX[size_t(i)], gridTop + middleOfSpace));
        }
    }

    // From base fret 2 up, the number is placed at the grid's top right, clear of the dots by
    // fretLabelGap.
    if (baseFret >= 2) {
        shape.baseFretLabel = QString::number(baseFret);
        shape.baseFretLabelAt = QPoint(left + gridWidth + fretLabelGap(dotRadius, penWidth, m_font), gridTop);
        shape.baseFretLabelWidth = metrics.horizontalAdvance(shape.baseFretLabel);
    }
    // The heart marks favourites only in free cells, one text height above the grid's top and
    // right of it.
    if (!fixedCells && chord.favourite) {
        shape.heart = true;
        shape.heartAt = QPoint(left + gridWidth + metrics.horizontalAdvance(heartMark) / 2,
                               gridTop - metrics.height());
    }
    return shape;
}

void CChordRender::drawFretboard(QPainter &dc, const CChord &chord, int x, int y, bool withName, QColor colour)
{
    // The chord is adapted to the instrument's tuning before it is shaped; the adapted copy, with
    // its hit rectangle, is what drawn records for chordAt.
    CChord adapted = adaptToTuning(chord, m_instrument);
    lastFretboard = shapeFretboard(adapted, x, y, withName);
    const FretboardShape &shape = lastFretboard;
    adapted.rect = shape.rect;
    drawn.push_back(adapted);

    const QFontMetrics metrics(m_font);
    dc.save();
    // save and restore bracket every change of pen, brush, font and hint, so the caller's painter
    // state comes back.
    dc.setRenderHint(QPainter::Antialiasing);
    dc.setBackgroundMode(Qt::TransparentMode);
    dc.setFont(m_font);
    const QPen thin(colour, penWidth, Qt::SolidLine, Qt::SquareCap);
    QPen thick = thin;
    // The doubled pen draws the thick string and the nut.
    thick.setWidth(2 * penWidth);

    if (!shape.name.isEmpty()) {
        dc.setPen(nameColour(colour));
        drawTextAt(dc, metrics, shape.name, shape.nameAt);
    }
    // Strings run from the first fret line to the last.
    const int gridTop = shape.fretY.front();
    const int gridBottom = shape.fretY.back();
    for (size_t i = 0; i < shape.stringX.size(); ++i) {
        dc.setPen(int(i) == shape.thickString ? thick : thin);
        dc.drawLine(shape.stringX[i], gridTop, shape.stringX[i], gridBottom);
    }
    for (size_t fret = 0; fret < shape.fretY.size(); ++fret) {
        dc.setPen(fret == 0 && shape.nut ? thick : thin);
        dc.drawLine(shape.grid.left(), shape.fretY[fret], shape.grid.left() + gridWidth, shape.fretY[fret]);
    }
    // Dots are filled with no outline, so their size is exactly dotRadius.
    dc.setPen(Qt::NoPen);
    dc.setBrush(colour);
    for (const QPoint &dot : shape.dots)
        dc.drawEllipse(dot, dotRadius, dotRadius);

    dc.setPen(colour);
    for (const Mark &mark : shape.marks)
        drawTextCentred(dc, metrics, mark.text, mark.centre);
    if (!shape.baseFretLabel.isEmpty())
        drawTextAt(dc, metrics, shape.baseFretLabel, shape.baseFretLabelAt);
    if (shape.heart)
        drawTextAt(dc, metrics, heartMark, shape.heartAt);
    dc.restore();
}

CChordRender::KeyboardShape CChordRender::shapeKeyboard(const QList<int> &notes, int x, int y, int width) const
{
    KeyboardShape shape;
    shape.rect = QRect(x, y, width, cellHeight);
    // From the lowest note's key to the key after the highest, so every note
    // has its key whatever order the fingering lists them in.
    int lowest = 0;
    int highest = 0;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        const int key = CNote(notes[i]).whiteKeyIndex();
        lowest = i == 0 ? key : std::min(lowest, key);
        highest = i == 0 ? key : std::max(highest, key);
    }
    // At least six white keys, and one past the highest note: notes on keys 3 and 5 give max(6, 5
    // + 2 - 3) = 6. With no notes, lowest and highest stay 0 and six keys are drawn.
    const int keyCount = std::max(6, highest + 2 - lowest);
    // Integer division can leave a strip on the right: 1000 / 6 = 166, so the keyboard is 996
    // wide.
    const int keyWidth = width / keyCount;
    const int blackWidth = keyWidth * 7 / 10;
    const int blackHeight = cellHeight * 6 / 10;
    shape.firstWhiteKey = lowest;
    // A dot's diameter is 9/10 of a black key's width, so it fits inside the key.
    shape.dotRadius = blackWidth * 9 / 20;

    const QRect keyboard(x, y, keyWidth * keyCount, cellHeight);
    for (int i = 0; i < keyCount; ++i)
        shape.whiteKeys.push_back(QRect(x + i * keyWidth, y, keyWidth, cellHeight));
    // The key before the first white key may show a black key's right part.
    for (int i = -1; i < keyCount; ++i) {
        // A black key straddles the boundary after white key i. For i = -1 that boundary is the
        // keyboard's left edge, and clipping to the keyboard keeps only the key's right half.
        if (!hasBlackKeyAfter(lowest + i))
            continue;
        const int boundary = x + (i + 1) * keyWidth;
        const QRect key = QRect(boundary - blackWidth / 2, y, blackWidth, blackHeight).intersected(keyboard);
        if (!key.isEmpty())
            shape.blackKeys.push_back(key);
    }
    for (const int value : notes) {
        const CNote note(value);
        const int column = note.whiteKeyIndex() - lowest;
        // A black note's dot sits on the boundary right of the white key index it reports, near
        // the black key's bottom; a white note's dot is centred in its key near the bottom.
        if (note.isBlack())
            shape.blackDots.push_back(QPoint(x + (column + 1) * keyWidth, y + blackHeight - shape.dotRadius * 3 / 2));
        else
            shape.whiteDots.push_back(QPoint(x + column * keyWidth + keyWidth / 2, y + cellHeight - shape.dotRadius * 2));
    }
    return shape;
}

void CChordRender::drawKeyboard(QPainter &dc, const CChord &chord, int x, int y, QColor colour)
{
    drawKeyboardOfWidth(dc, chord, x, y, cellWidth, colour);
}

void CChordRender::drawKeyboardOfWidth(QPainter &dc, const CChord &chord, int x, int y, int width, QColor colour)
{
    MV_TRACE("Drawing chord %s at %d %d\n", qUtf8Printable(chord.getName()), x, y);
    lastKeyboard = shapeKeyboard(chord.getNotes(m_instrument, false), x, y, width);
    const KeyboardShape &shape = lastKeyboard;
    CChord hit = chord;
    // The hit rectangle is cellWidth wide, whatever width was drawn.
    hit.rect = QRect(x, y, cellWidth, cellHeight);
    drawn.push_back(hit);

    const SystemMetrics &system = SystemMetrics::current();
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing);
    dc.setPen(QPen(colour, penWidth));
    dc.setBrush(Qt::white);
    for (const QRect &key : shape.whiteKeys)
        dc.drawRect(key);
    dc.setBrush(colour);
    for (const QRect &key : shape.blackKeys)
        dc.drawRect(key);
    dc.setPen(Qt::NoPen);
    // White-key dots take the system's grey text colour and black-key dots the window colour, so
    // they stand out on both kinds of key.
    dc.setBrush(fromColorRef(system.grayTextColor()));
    for (const QPoint &dot : shape.whiteDots)
        dc.drawEllipse(dot, shape.dotRadius, shape.dotRadius);
    dc.setBrush(fromColorRef(system.windowColor()));
    for (const QPoint &dot : shape.blackDots)
        dc.drawEllipse(dot, shape.dotRadius, shape.dotRadius);
    dc.restore();
}

CChordRender::StaffShape CChordRender::shapeStaff(const QList<int> &notes, int x, int y) const
{
    StaffShape shape;
    // The cell height holds 14 staff spaces, with the five lines at spaces 5 to 9: a cell 1400
    // high puts them 100 apart, from y + 500 to y + 900.
    const double space = cellHeight / 14.0;
    for (int line = 5; line <= 9; ++line)
        shape.lineY.push_back(y + int(line * space));
    // Notes stand right of the clef, with room for the sharps the chord
    // needs; a staff too narrow for that grows just enough to hold them,
    // rather than pile them on the clef.
    const double ovalWidth = space * 1.3;
    const int width = cellWidth / 4;
    const bool anySharp = std::any_of(notes.begin(), notes.end(), [](int value) { return CNote(value).isBlack(); });
    // Notes go in 0.7 of the staff width, but at least 3.5 spaces (4.6 when a sharp must fit) and
    // at most 4.6.
    const double noteX = x + std::clamp(width * 0.7, space * (anySharp ? 4.6 : 3.5), space * 4.6);
    shape.left = x;
    // The staff reaches past its width when the note head would overhang it.
    shape.right = std::max(x + width, int(noteX + ovalWidth));
    double previous = 0;
    bool previousShifted = false;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        const CNote note(notes[i]);
        // Notes count from middle C, which sits on the first ledger line
        // below the treble staff: the unshifted position fits that staff.
        const double position = note.staffPosition(true);
        // A note half a position above the previous one moves right so the heads do not overlap;
        // the next such note goes back, so shifts alternate.
        const bool shifted = i > 0 && position - previous == 0.5 && !previousShifted;
        const double centreX = noteX + (shifted ? ovalWidth * 0.6 : 0);
        // One position is one space: position 0 centres on y + 9 spaces, the lowest line, and 0.5
        // is half a space higher.
        const double centreY = y + (9 - position) * space;
        StaffNote drawnNote;
        drawnNote.oval = QRectF(centreX - ovalWidth / 2, centreY - space / 2, ovalWidth, space);
        drawnNote.sharp = note.isBlack();
        for (int line = 10; line <= 9 - position; ++line)
            drawnNote.ledgerY.push_back(y + int(line * space));
        for (int line = 4; line >= 9 - position; --line)
            drawnNote.ledgerY.push_back(y + int(line * space));
        shape.notes.push_back(drawnNote);
        previous = position;
        previousShifted = shifted;
    }
    return shape;
}

void CChordRender::drawStaff(QPainter &dc, const CChord &chord, int x, int y, QColor colour)
{
    lastStaff = shapeStaff(chord.getNotes(m_instrument, false), x, y);
    StaffShape &shape = lastStaff;
    // The clef is a black picture: on coloured text it would clash.
    shape.clef = colour == QColor(Qt::black);
    // Computed as in shapeStaff, so the clef lines up with the staff lines.
    const double space = cellHeight / 14.0;

    dc.save();
    dc.setRenderHint(QPainter::Antialiasing);
    dc.setPen(QPen(colour, penWidth));
    for (const int lineY : shape.lineY)
        dc.drawLine(shape.left, lineY, shape.right, lineY);
    if (shape.clef)
        drawTrebleClef(dc, QPointF(x + space * 1.6, y + 8 * space), space, colour);

    const QFont sharpFont = [&] {
        QFont font = diagramFont(1, true);
        // The sharp is 1.5 staff spaces tall, replacing the one-point size the font was made with.
        font.setPixelSize(std::max(1, int(space * 1.5)));
        return font;
    }();
    const QFontMetrics sharpMetrics(sharpFont);
    dc.setFont(sharpFont);
    for (const StaffNote &note : shape.notes) {
        dc.setPen(QPen(colour, penWidth));
        const double ledgerHalf = note.oval.width() * 0.8;
        for (const int ledgerY : note.ledgerY)
            dc.drawLine(QPointF(note.oval.center().x() - ledgerHalf, ledgerY), QPointF(note.oval.center().x() + ledgerHalf, ledgerY));
        if (note.sharp) {
            // Right-aligned to end 0.2 spaces before the note head.
            const int sharpX = int(note.oval.left() - space * 0.2) - sharpMetrics.horizontalAdvance(u'#');
            drawTextAt(dc, sharpMetrics, QStringLiteral("#"), QPoint(sharpX, int(note.oval.center().y()) - sharpMetrics.height() / 2));
        }
        // The head is filled after its ledger lines, so it covers them.
        dc.setPen(Qt::NoPen);
        dc.setBrush(colour);
        dc.drawEllipse(note.oval);
    }
    dc.restore();
}

void CChordRender::drawAll(QPainter &dc, const std::vector<CChord> &chords, bool withNames)
{
    // Every chord is drawn in the system's window text colour.
    const QColor colour = fromColorRef(SystemMetrics::current().windowTextColor());
    const bool piano = m_instrument.isPiano();
    // A piano chord is a keyboard with its staff beside it, a third as wide.
    const int keyboardWidth = fixedCells ? cellWidth * 3 / 4 : cellWidth;
    // For piano, each chord advances by keyboard plus a third of it: in fixed cells that is 3/4 +
    // 1/4 of cellWidth, one cell; in free cells, 4/3 of a cell.
    const int step = piano ? keyboardWidth + keyboardWidth / 3 : cellWidth;
    int x = 0;
    int y = 0;
    for (const CChord &chord : chords) {
        // The first chord of a row is placed even when it overflows, as setup's row count assumes.
        if (x > 0 && x + step > totalWidth) {
            x = 0;
            y += cellHeight;
        }
        if (piano) {
            drawKeyboardOfWidth(dc, chord, x, y, keyboardWidth, colour);
            drawStaff(dc, chord, x + keyboardWidth, y, colour);
        } else {
            drawFretboard(dc, chord, x, y, withNames, colour);
        }
        x += step;
    }
}

std::optional<CChord> CChordRender::chordAt(QPoint point) const
{
    // The point is in device pixels and the recorded rectangles are in twips, so the dpi that
    // setup read converts the point first.
    const QPoint twips(toTwipsX(point.x()), toTwipsY(point.y()));
    // The first rectangle in drawing order that holds the point wins.
    for (const CChord &chord : drawn) {
        if (chord.rect.contains(twips))
            return chord;
    }
    return std::nullopt;
}

void CChordRender::clearDrawn()
{
    // Without this, rectangles from earlier draws stay, and chordAt may answer with them.
    drawn.clear();
}
