// Drawing: the text primitive with its colour rules, chord diagrams in the
// song, whole songs, ranges of lines and columns.

#include "render/RenderPrivate.h"

#include "chords/Chords.h"
#include "chords/Instruments.h"
#include "platform/SystemMetrics.h"
#include "settings/Options.h"

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>

namespace {

// Whether the painter's engine keeps the glyphs of a static text; the others
// lay it out again at every draw.
bool keepsStaticTexts(const QPainter &dc)
{
    const QPaintEngine *engine = dc.paintEngine();
    return engine && (engine->type() == QPaintEngine::Raster || engine->type() == QPaintEngine::OpenGL2);
}

} // namespace

void CRender::Private::drawWords(QPainter &dc, QPointF at, const Font &f, QStringView text)
{
    if (keepsStaticTexts(dc)) {
        dc.drawStaticText(at, f.shaped(text));
        return;
    }
    // What QPainter does with a static text there, less the shaping and
    // the saved and restored painter state around every word (drawText has
    // set the pen to a plain colour already).
    f.laidOut(text, dc.font(), dc.device() ? dc.device()->logicalDpiY() : 0).draw(&dc, at);
}

int CRender::Private::drawText(const Pass &pass, QStringView text, int x, int y, RenderFont which, int textColour,
                               int backColour, bool marked)
{
    const Font &f = font(which);
    const int width = f.width(text);
    if (pass.measureOnly || text.isEmpty())
        return width;
    if (!recording && !pass.visible.intersects(QRectF(x, y, width, f.height)))
        return width;
    // Blanks without a background leave no mark: the spaces between words.
    if (backColour == noColour && !recording && text.trimmed().isEmpty())
        return width;

    // On screen a back colour that is the page's own only blots out what lies
    // beneath it (a shaded chorus, a highlight): it counts as none.
    if (!printMode && backColour == int(options.textfont.bgcolor))
        backColour = noColour;
    applyPrintColours(textColour, backColour);
    const unsigned ink = textColour == noColour ? black : unsigned(textColour);

    QPainter &dc = *pass.dc;
    unsigned drawnColour = ink;
    if (backColour != noColour) {
        dc.fillRect(QRect(x, y, width, f.height), fromColorRef(unsigned(backColour)));
    } else if (marked) {
        drawnColour = SystemMetrics::current().highlightedTextColor();
    }
    if (painterFont != &f) {
        dc.setFont(f.font);
        painterFont = &f;
    }
    if (drawnColour != painterColour) {
        dc.setPen(fromColorRef(drawnColour));
        painterColour = drawnColour;
    }
    drawWords(dc, QPointF(x, y), f, text);
    if (recording)
        drawnTexts.push_back({text.toString(), QRect(x, y, width, f.height), which,
                              drawnColour, backColour, marked && backColour == noColour});
    return width;
}

void CRender::Private::applyPrintColours(int &textColour, int &backColour) const
{
    if (!printMode)
        return;
    if (backColour == int(white))
        backColour = noColour;
    if (options.printBlackWhite) {
        textColour = int(black);
        backColour = noColour;
        return;
    }
    if ((textColour == int(white) || textColour == noColour) && backColour == noColour)
        textColour = int(black);
    if (options.textfont.bgcolor == black && textColour != noColour && textColour != int(white))
        backColour = noColour;
}

int CRender::Private::drawMarkedText(const Pass &pass, QStringView text, int textOffset, int x, int y,
                                     RenderFont which, int textColour, int backColour)
{
    const int markEnd = markStart + markLength;
    const int textEnd = textOffset + int(text.size());
    if (pass.measureOnly || markLength <= 0 || markEnd <= textOffset || markStart >= textEnd)
        return drawText(pass, text, x, y, which, textColour, backColour, false);
    // The parts before, inside and after the mark, each where the whole
    // text would put it.
    const int cuts[4] = {textOffset, std::clamp(markStart, textOffset, textEnd), std::clamp(markEnd, textOffset, textEnd),
                         textEnd};
    const Font &f = font(which);
    for (int part = 0; part < 3; ++part) {
        if (cuts[part + 1] <= cuts[part])
            continue;
        const int partX = x + f.width(text.first(cuts[part] - textOffset));
        drawText(pass, text.sliced(cuts[part] - textOffset, cuts[part + 1] - cuts[part]), partX, y, which, textColour,
                 backColour, part == 1);
    }
    return f.width(text);
}

int CRender::Private::drawChordDiagram(const Pass &pass, const QString &name, int x, int y)
{
    const int width = std::max(diagramPercent() * 10, chordRender ? chordRender->cellWidth : 0);
    if (pass.measureOnly || !pass.visible.intersects(QRectF(x, y, width, m.chordRowHeight)))
        return width;
    if (!chordRender)
        chordRender = std::make_unique<CChordRender>(options, instruments, chords);
    if (!chordRenderReady) {
        // The diagram renderer sets its own mapping up; ours comes back after.
        pass.dc->save();
        chordRender->printMode = printMode;
        chordRender->sizePercent = diagramPercent();
        chordRender->setup(*pass.dc, 1, mulDivRound(diagramPercent() * 10, dpiX, 1440), false);
        pass.dc->restore();
        chordRenderReady = true;
    }
    const QString shown = respelled(name);
    std::optional<CChord> chord;
    for (const CChord &own : songChords) {
        // "{chord: Am}" asks for the diagram without giving a fingering: the
        // database's fingering is the one to show.
        const bool fingered = std::any_of(own.frets.begin(), own.frets.end(),
                                          [](int fret) { return fret != CChord::notPlayed; });
        if (fingered && own.getName() == shown) {
            chord = own;
            break;
        }
    }
    if (!chord)
        chord = chords.findFirst(shown);
    if (!chord)
        return width;
    const QColor colour = fromColorRef(printMode ? black : options.textfont.fgcolor);
    // The diagram renderer sets its own pens and fonts.
    painterFont = nullptr;
    painterColour = unknownColour;
    if (instruments.current().isPiano())
        chordRender->drawStaff(*pass.dc, *chord, x, y, colour);
    else
        chordRender->drawFretboard(*pass.dc, *chord, x, y, false, colour);
    chordHits.emplace_back(name, QRect(x, y, width, m.chordRowHeight));
    return width;
}

void CRender::Private::drawLine(const Pass &pass, const LineInfo &line, int x, int y, int lineWidth)
{
    if (line.newPage)
        return;
    lineTranspose = line.transpose;
    if (!line.label.isEmpty())
        drawText(pass, line.label, x, y, RenderFont::Comment, int(options.commentfont.fgcolor),
                 int(options.commentfont.bgcolor), false);
    else if (line.image)
        drawImageLine(pass, line, x, y);
    else if (line.grid)
        drawGridLine(pass, line, x, y, lineWidth);
    else if (line.tab)
        layoutTabLine(pass, line.textOffset, line.textLength, x, y, lineWidth);
    else if (line.title || line.subtitle)
        layoutTitleLine(pass, line.textOffset, line.textLength, x, y, lineWidth, line.title);
    else {
        Pass linePass = pass;
        linePass.lineHeight = line.height;
        layoutLine(linePass, line.textOffset, line.textLength, x, y, lineWidth, line.chorus);
    }
}

void CRender::Private::drawRange(QPainter &dc, int first, int last, int xOffset, bool centred)
{
    Pass pass;
    pass.dc = &dc;
    pass.measureOnly = false;
    pass.showChords = laidOutWithChords;
    pass.showLyrics = laidOutWithLyrics;
    pass.centred = centred;
    painterFont = nullptr;
    painterColour = unknownColour;
    // Lines outside the painter's clip cannot be seen: a song of thousands
    // of lines drawn into a window would spend its time on them.
    if (dc.hasClipping())
        pass.visible = dc.clipBoundingRect();
    const qreal visibleTop = pass.visible.top();
    const qreal visibleBottom = pass.visible.bottom();
    // Each line says whether a highlight is open where it starts, so lines
    // left out change nothing for the next.
    highlight = Highlight();
    int y = 0;
    for (int i = std::max(0, first); i < std::min(last, int(lines.size())) && y < visibleBottom; ++i) {
        const LineInfo &line = lines[size_t(i)];
        if (line.inHighlight) {
            highlight.open = true;
            highlight.colour = line.highlightColour;
        } else if (y + line.height <= visibleTop) {
            highlight.open = false;
        }
        if (y + line.height > visibleTop)
            drawLine(pass, line, xOffset, y, width);
        y += line.height;
    }
    lineTranspose = 0;
}

void CRender::Private::beginDrawing(QPainter &dc, int start, int length)
{
    dc.setBackgroundMode(Qt::TransparentMode);
    chordHits.clear();
    links.clear();
    drawnTexts.clear();
    drawnExtenders.clear();
    highlight = Highlight();
    markStart = start;
    markLength = length;
    chordRenderReady = false;
}

void CRender::setTwipsMapping(QPainter &dc) const
{
    dc.scale(d->dpiX / 1440.0, d->dpiY / 1440.0);
    dc.translate(d->originX, d->originY);
}

void CRender::draw(QPainter &dc, int width, int markStart, int markLength)
{
    dc.save();
    setTwipsMapping(dc);
    d->beginDrawing(dc, markStart, markLength);
    const int area = toTwipsX(width);
    const int offset = d->options.centerNarrowSongs && d->songWidth < area ? (area - d->songWidth) / 2 : 0;
    d->drawRange(dc, 0, int(d->lines.size()), offset, offset > 0);
    dc.restore();
}

void CRender::drawColumns(QPainter &dc, int columnWidth, int columnHeight, int markStart, int markLength,
                          int columnCount)
{
    dc.save();
    setTwipsMapping(dc);
    d->beginDrawing(dc, markStart, markLength);
    const int width = toTwipsX(columnWidth);
    const int height = toTwipsY(columnHeight);
    const int count = int(d->lines.size());
    int first = 0;
    for (int column = 0; column < columnCount && first < count; ++column) {
        int last = first;
        if (column == columnCount - 1) {
            last = count;
        } else {
            // A column takes at least one line, however tall, and ends
            // after a column break.
            for (int used = 0; last < count && (last == first || used + d->lines[size_t(last)].height <= height);) {
                const LineInfo &line = d->lines[size_t(last++)];
                used += line.height;
                if (line.columnBreak)
                    break;
            }
        }
        // Titles centre over the song, which fits its column, not over the window.
        d->drawRange(dc, first, last, column * width, true);
        first = last;
    }
    dc.restore();
}

void CRender::drawLines(QPainter &dc, int width, bool showChords, bool showLyrics, int first, int last,
                        int markStart, int markLength, int xOffset)
{
    const int layoutWidth = d->width;
    const bool chordsBefore = d->laidOutWithChords;
    const bool lyricsBefore = d->laidOutWithLyrics;
    d->width = width;
    d->laidOutWithChords = showChords;
    d->laidOutWithLyrics = showLyrics;
    d->markStart = markStart;
    d->markLength = markLength;
    d->drawRange(dc, first, last, xOffset, false);
    d->width = layoutWidth;
    d->laidOutWithChords = chordsBefore;
    d->laidOutWithLyrics = lyricsBefore;
}

int CRender::columnsNeeded(int columnHeight) const
{
    int columns = 1;
    int used = 0;
    bool columnHasLines = false;
    bool broken = false;
    for (const LineInfo &line : d->lines) {
        // A line taller than a column still takes one column of its own.
        if (columnHasLines && (broken || used + line.height > columnHeight)) {
            ++columns;
            used = 0;
        }
        used += line.height;
        columnHasLines = true;
        broken = line.columnBreak != 0;
    }
    const qint64 margin = d->originX;
    if (columns * (d->songWidth + margin) > d->width + margin)
        return 1;
    return columns;
}
