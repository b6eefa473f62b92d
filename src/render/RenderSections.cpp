// Tab, grid, title and image lines.

#include "render/RenderPrivate.h"

#include "chords/ChordNames.h"
#include "settings/Options.h"
#include "song/Directives.h"

#include <QPainter>

#include <algorithm>

namespace {

// The add lambda in measureGridLine drops every cell after the hundredth without notice.
constexpr size_t maxGridCells = 100;

enum CellAlign { AlignLeft = 0, AlignRight = 1, AlignCentre = 2 };

// Only these six exact tokens count as bars. A token that merely contains one, such as "|A", is
// treated as a chord or as text.
bool isBarSymbol(QStringView token)
{
    return token == u"|" || token == u"||" || token == u":|" || token == u"|:" || token == u"|." || token == u":|:";
}

// Joins tokens[from, to) with one space between them, and gives an empty string for an empty
// range. The tokens never contain blanks because measureGridLine tokenizes on them.
QString joined(const QList<QStringView> &tokens, qsizetype from, qsizetype to)
{
    QString text;
    for (qsizetype i = from; i < to; ++i) {
        if (!text.isEmpty())
            text += u' ';
        text += tokens[i];
    }
    return text;
}

} // namespace

// Takes as many characters as fit in lineWidth at tabCharWidth each and reports them as consumed,
// so the caller lays out the rest on following lines. For example, lineWidth 500, tabCharWidth 12
// and length 60 give shown 41, leaving 19 for the next line. A length of 0 consumes nothing.
CRender::Private::Extent CRender::Private::layoutTabLine(const Pass &pass, int offset, int length, int x, int y,
                                                         int lineWidth)
{
    // At least one character a line, so a page narrower than a character
    // still gets through the staff.
    const int shown = length > 0 ? std::clamp(lineWidth / m.tabCharWidth, 1, length) : 0;
    Extent extent;
    extent.consumed = shown;
    extent.width = drawMarkedText(pass, textView(offset, offset + shown), offset, x, y, RenderFont::Tab,
                                  int(options.tabfont.fgcolor), noColour);
    extent.height = m.tabLineHeight;
    return extent;
}

// There are two passes. The first looks for "{name:" or "{alias:", case-insensitively, for the
// leading fields without a label, and a later field in table order overwrites an earlier match.
// The second tries the labelled fields as plain directives and every field in its meta form, and
// returns the first value found. The result holds the field and the value's bounds within line;
// field stays null when nothing matches.
CRender::Private::TitleText CRender::Private::titleText(QStringView line)
{
    TitleText found;
    // A directive without a closing brace runs to the end of the line.
    const auto closeAt = [&](qsizetype start) {
        const qsizetype close = line.indexOf(u'}', start);
        return close < 0 ? line.size() : close;
    };
    // Title, subtitle and artist: a later match wins.
    for (const TitleField &field : titleFields) {
        // Relies on titleFields listing every field without a label before the first one with a
        // label.
        if (!field.label.isEmpty())
            break;
        for (QStringView name : {field.name, field.alias}) {
            if (name.isEmpty())
                continue;
            const qsizetype at = line.indexOf(u'{' + name.toString() + u':', 0, Qt::CaseInsensitive);
            if (at >= 0) {
                found.field = &field;
                // Skips the brace and the colon: a 5-letter name found at 0 gives start 7.
                found.start = at + name.size() + 2;
            }
        }
    }
    if (found.field) {
        while (found.start < line.size() && (line[found.start] == u' ' || line[found.start] == u'\t'))
            ++found.start;
        found.end = closeAt(found.start);
        return found;
    }
    // The credits, plain; then any field in its meta form.
    for (const TitleField &field : titleFields) {
        // Fields without a label were searched in the first pass, so here they are tried only in
        // their meta form.
        DirectiveValue value = field.label.isEmpty() ? DirectiveValue() : findDirectiveValue(line, field.name);
        if (!value.found())
            value = findMetaValue(line, field.name);
        if (value.found())
            return {&field, value.start, value.end};
    }
    return found;
}

// Always consumes the whole line and always takes the title or subtitle height, even when no field
// is found and nothing is drawn. The label is drawn first, then the value right after it.
CRender::Private::Extent CRender::Private::layoutTitleLine(const Pass &pass, int offset, int length, int x, int y,
                                                           int lineWidth, bool title)
{
    const QStringView line = textView(offset, offset + length);
    const TitleText found = titleText(line);
    Extent extent;
    extent.consumed = length;
    extent.height = title ? m.titleLineHeight : m.subtitleLineHeight;
    if (!found.field)
        return extent;
    const QStringView shown = line.sliced(found.start, found.end - found.start);
    const RenderFont which = title ? RenderFont::Title : RenderFont::Subtitle;
    const int labelWidth = font(which).width(found.field->label);
    const int textWidth = labelWidth + font(which).width(shown);
    int left = x;
    if (!options.leftAlignedTitle) {
        // Centred over the song when the song itself is centred, else over the page.
        const int span = pass.centred ? songWidth : lineWidth;
        // For example, a span of 800 and textWidth 300 give left = x + 250; text wider than the
        // span starts at x.
        left = x + std::max(0, (span - textWidth) / 2);
    }
    if (labelWidth > 0)
        drawText(pass, found.field->label, left, y, which, int(options.textfont.fgcolor), noColour, false);
    // Passes the value's position within the whole text, which is what drawMarkedText takes as its
    // offset.
    drawMarkedText(pass, shown, offset + int(found.start), left + labelWidth, y, which, int(options.textfont.fgcolor),
                   noColour);
    extent.width = textWidth;
    return extent;
}

// Splits on spaces and tabs. Everything before the first bar and everything after the last bar
// becomes one left-aligned text cell each, and every token between them is its own cell. A line
// without bars becomes one text cell. For example, "Intro | A | D | end" gives "Intro", "|", "A",
// "|", "D", "|", "end", with A and D as chord cells if they read as chord names. Widths include a
// trailing spaceWidth per cell. The cells are stored in line for drawGridLine.
CRender::Private::Extent CRender::Private::measureGridLine(LineInfo &line)
{
    const QStringView lineText = textView(line.textOffset, line.textOffset + line.textLength);
    QList<QStringView> tokens;
    for (QStringView token : lineText.tokenize(u' ', Qt::SkipEmptyParts)) {
        for (QStringView part : token.tokenize(u'\t', Qt::SkipEmptyParts))
            tokens.append(part);
    }
    qsizetype firstBar = -1;
    qsizetype lastBar = -1;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (isBarSymbol(tokens[i])) {
            if (firstBar < 0)
                firstBar = i;
            lastBar = i;
        }
    }

    std::vector<GridCell> cells;
    auto add = [&](QString cellText, bool chord, int align) {
        if (cells.size() < maxGridCells)
            cells.push_back({std::move(cellText), 0, chord ? 1 : 0, align});
    };
    if (firstBar < 0) {
        if (!tokens.isEmpty())
            add(joined(tokens, 0, tokens.size()), false, AlignLeft);
    } else {
        if (firstBar > 0)
            add(joined(tokens, 0, firstBar), false, AlignLeft);
        for (qsizetype i = firstBar; i <= lastBar; ++i) {
            const QStringView token = tokens[i];
            if (isBarSymbol(token)) {
                // The first bar is left-aligned, the last is right-aligned, and those between are
                // centred.
                add(token.toString(), false, i == lastBar ? AlignRight : i > firstBar ? AlignCentre : AlignLeft);
            } else if (isChordName(token)) {
                QString name = token.toString();
                if (transposition() != 0 || preferSharps || preferFlats) {
                    // A preference for sharps or flats overrides the display accidental.
                    const QChar accidental = preferSharps ? u'#' : preferFlats ? u'b' : displayAccidental();
                    name = transposeChordName(name, transposition(), accidental, false);
                }
                add(name, true, AlignLeft);
            } else {
                // A token that isNashvilleChord accepts still becomes a chord cell, so it gets the
                // chord font and a hit rectangle when drawn.
                add(token.toString(), isNashvilleChord(token), AlignLeft);
            }
        }
        if (lastBar + 1 < tokens.size())
            add(joined(tokens, lastBar + 1, tokens.size()), false, AlignLeft);
    }

    Extent extent;
    extent.consumed = line.textLength;
    extent.height = m.textLineHeight;
    for (GridCell &cell : cells) {
        // Chords are measured as drawn, in the chosen notation, so the widths match drawGridLine.
        cell.width = cell.isChord ? font(RenderFont::Chord).width(toNotation(cell.text, options.chordnamesnotation))
                                  : font(RenderFont::Text).width(cell.text);
        extent.width += cell.width + m.spaceWidth;
    }
    line.cells = std::move(cells);
    line.cellCount = int(line.cells.size());
    return extent;
}

// Cells are laid out left to right, and a cell that would pass the right edge starts a new row.
// The first cell of a row never wraps, so a cell wider than the line is still drawn, overflowing.
void CRender::Private::drawGridLine(const Pass &pass, const LineInfo &line, int x, int y, int lineWidth)
{
    int cellX = x;
    int rowY = y;
    for (const GridCell &cell : line.cells) {
        if (cellX > x && cellX + cell.width > x + lineWidth) {
            rowY += m.textLineHeight;
            cellX = x;
        }
        const QString shown = cell.isChord ? toNotation(cell.text, options.chordnamesnotation) : cell.text;
        const RenderFont which = cell.isChord ? RenderFont::Chord : RenderFont::Text;
        const int textWidth = font(which).width(shown);
        int left = cellX;
        if (cell.align == AlignRight)
            left = cellX + cell.width - textWidth;
        else if (cell.align == AlignCentre)
            left = cellX + (cell.width - textWidth) / 2;
        if (cell.isChord) {
            drawText(pass, shown, left, rowY, which, int(options.chordfont.fgcolor), int(options.chordfont.bgcolor),
                     false);
            // The hit rectangle keeps the cell's text before the notation conversion.
            chordHits.emplace_back(cell.text, QRect(left, rowY, textWidth, font(which).height));
        } else {
            drawText(pass, shown, left, rowY, which, int(options.textfont.fgcolor), noColour, false);
        }
        cellX += cell.width + m.spaceWidth;
    }
}

void CRender::Private::drawImageLine(const Pass &pass, const LineInfo &line, int x, int y)
{
    // Nothing is drawn in measuring passes or for a line without an image. Otherwise the image is
    // scaled into line.width × line.height.
    if (pass.measureOnly || !line.image)
        return;
    pass.dc->drawImage(QRect(x, y, line.width, line.height), *line.image);
}
