/*
 * Prints a song that a CRender has already laid out, together with chord diagrams. The constructor
 * builds the list of chords to show. place() splits the song's lines and the diagram rows into
 * parts, which are pages or columns of a given height in twips. pageCount, columnsForPrint and
 * fitForPrint size the job, and printPage and printColumns draw one part or a page of columns
 * through drawPlaced. place needs the row height and per-row count that setupDiagrams sets, so
 * every public entry point calls setupDiagrams first.
 */
#include "render/SongPrint.h"

#include "chords/ChordNames.h"
#include "chords/Chords.h"
#include "chords/Instruments.h"
#include "render/ChordRender.h"
#include "render/Render.h"
#include "settings/Options.h"
#include "song/ChordText.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Chord names longer than this are no chords worth a diagram.
constexpr int longestDiagramName = 99;

int songHeightTwips(const CRender &render)
{
    int height = 0;
    for (const LineInfo &line : render.lines())
        height += line.height;
    return height;
}

// Rounds up: 7 chords at 3 per row need 3 rows. A divisor of 0 or less gives 0.
int ceilDiv(int a, int b)
{
    return b > 0 ? (a + b - 1) / b : 0;
}

} // namespace

// Margins are percentages of the printable size, each truncated separately. For example, width
// 1000 with margins of 10 and 5 gives left + 100 and width 850.
PrintArea printArea(const COptions &options, QRect printable)
{
    const int width = printable.width();
    const int height = printable.height();
    PrintArea area;
    area.left = printable.left() + width * options.leftmargin / 100;
    area.top = printable.top() + height * options.topmargin / 100;
    area.width = width - width * options.leftmargin / 100 - width * options.rightmargin / 100;
    area.height = height - height * options.topmargin / 100 - height * options.bottommargin / 100;
    return area;
}

CSongPrint::CSongPrint(CRender &render, const COptions &options, const CInstruments &instruments, CChords &chords,
                       const QString &text)
    : m_render(render), m_options(options), m_instruments(instruments), m_chords(chords), m_text(text),
      m_shown(chordsToShow())
{
}

CSongPrint::~CSongPrint() = default;

// With printallchords, each chord name in the song is transposed or respelled as the view shows it
// and looked up in the current instrument's database. It is added once, by name in any case. Names
// that are not chords, are longer than 99 characters or are not in the database are left out. Then
// the song's own chord definitions replace a listed chord of the same name or are appended.
std::vector<CChord> CSongPrint::chordsToShow() const
{
    std::vector<CChord> shown;
    const auto sameName = [](const CChord &a, const QString &name) {
        return a.getName().compare(name, Qt::CaseInsensitive) == 0;
    };
    if (m_options.printallchords) {
        // The database of the instrument the song made current, read once.
        const CInstrument current = m_instruments.current();
        // The database is reloaded only when the loaded one is not the current instrument's.
        if (m_chords.name() != current.name || m_chords.path() != current.path)
            m_chords.load(current);
        const int semitones = m_render.getTransposition();
        const QString accidental = m_render.getDisplayAccidental();
        const bool respell = semitones != 0 || !m_render.getAccidentalPreference().isEmpty();
        for (const QString &name : songChordList(m_text)) {
            if (!isChordName(name) || name.size() > longestDiagramName)
                continue;
            const QString target = respell ? transposeChordName(name, semitones,
                                                                 accidental.isEmpty() ? QChar(u'#') : accidental.at(0), false)
                                           : name;
            const std::optional<CChord> chord = m_chords.findFirst(target);
            if (chord && std::none_of(shown.begin(), shown.end(), [&](const CChord &c) { return sameName(c, target); }))
                shown.push_back(*chord);
        }
    }
    if (m_options.printlocalchords || m_options.printallchords) {
        for (const CChord &own : m_render.songChords()) {
            auto listed = std::find_if(shown.begin(), shown.end(),
                                       [&](const CChord &c) { return sameName(c, own.getName()); });
            if (listed != shown.end())
                *listed = own;
            else
                shown.push_back(own);
        }
    }
    return shown;
}

// Returns the index after the later of the first title line and the first subtitle line. For
// example, a title at 0 and a subtitle at 2 give 3. With neither, max(-1, -1) + 1 gives 0, which
// puts the diagrams at the top.
int CSongPrint::titleBlockLines() const
{
    const std::vector<LineInfo> &lines = m_render.lines();
    int firstTitle = -1;
    int firstSubtitle = -1;
    for (int i = 0; i < int(lines.size()); ++i) {
        if (lines[i].title && firstTitle < 0)
            firstTitle = i;
        if (lines[i].subtitle && firstSubtitle < 0)
            firstSubtitle = i;
    }
    return std::max(firstTitle, firstSubtitle) + 1;
}

// The diagram renderer is created once and reused. Its setup runs between save and restore, so the
// painter's state is left unchanged. With no chords to show, the row height stays 0.
void CSongPrint::setupDiagrams(QPainter &dc, int widthDevice, int perRow)
{
    m_perRow = std::max(1, perRow);
    m_rowHeight = 0;
    m_diagramWidth = widthDevice;
    if (m_shown.empty())
        return;
    if (!m_diagrams)
        m_diagrams = std::make_unique<CChordRender>(m_options, m_instruments, m_chords);
    m_diagrams->fixedCells = true;
    m_diagrams->printMode = true;
    dc.save();
    m_diagrams->setup(dc, 1, widthDevice, true);
    dc.restore();
    m_rowHeight = m_diagrams->cellHeight;
}

// Fills parts greedily. A new part starts when the current one is not empty and the item does not
// fit or asks for a break. An item taller than a part still goes alone at y 0, and a break on an
// empty part is ignored. For example, with a part height of 1000, lines of 400, 400 and 300 give
// part 0 with the first two and part 1 with the third. Diagram rows follow the title block when
// printchordsAtTop is set, otherwise the whole song.
std::vector<CSongPrint::Placement> CSongPrint::place(int partHeight, bool columns) const
{
    std::vector<Placement> placed;
    int part = 0;
    int y = 0;
    const auto put = [&](Placement item, int height, bool breakBefore) {
        if (y > 0 && (breakBefore || y + height > partHeight)) {
            ++part;
            y = 0;
        }
        item.part = part;
        item.y = y;
        y += height;
        // Lines that follow each other on one part are drawn as one range.
        if (item.diagramRow < 0 && !placed.empty() && placed.back().diagramRow < 0 && placed.back().part == part
            && placed.back().endLine == item.firstLine)
            placed.back().endLine = item.endLine;
        else
            placed.push_back(item);
    };
    const std::vector<LineInfo> &lines = m_render.lines();
    const auto putLines = [&](int first, int end) {
        for (int i = first; i < end; ++i)
            // In columns a page break starts a column, as a column break does.
            put({i, i + 1}, lines[i].height, lines[i].newPage || (columns && lines[i].columnBreak));
    };
    const int titleEnd = m_options.printchordsAtTop ? titleBlockLines() : int(lines.size());
    putLines(0, titleEnd);
    const int rows = ceilDiv(int(m_shown.size()), m_perRow);
    for (int row = 0; row < rows; ++row) {
        Placement item;
        item.diagramRow = row;
        put(item, m_rowHeight, false);
    }
    putLines(titleEnd, int(lines.size()));
    return placed;
}

int CSongPrint::pageCount(QPainter &dc, int pageWidth, int pageHeight)
{
    setupDiagrams(dc, pageWidth, m_options.printNumChordsPerRow);
    // The page height is given in device units and converted to twips, the unit of the line
    // heights.
    const std::vector<Placement> placed = place(m_render.toTwipsY(pageHeight), false);
    m_render.setPrintMode(true);
    // The part of the last item is the last page, so the count is that part plus one.
    return placed.empty() ? 0 : placed.back().part + 1;
}

// Starts with as many columns of the song's width as fit on the page. For example, a page 2000
// wide and a song 600 wide give 3. A single column is used when fewer than two fit, or when one
// column's share of the song is taller than the page. Columns are then removed while the song plus
// its diagram rows, split over the columns, is still too tall.
int CSongPrint::columnsForPrint(QPainter &dc, int pageWidth, int pageHeight)
{
    const int height = m_render.toDeviceY(songHeightTwips(m_render));
    const int width = m_render.toDeviceX(m_render.songWidth());
    if (width <= 0)
        return 1;
    int columns = pageWidth / width;
    if (columns < 2 || pageHeight < height / columns)
        return 1;
    setupDiagrams(dc, pageWidth, m_options.printNumChordsPerRow);
    const int perRow = std::max(1, m_options.printNumChordsPerRow / columns);
    const int total = ceilDiv(int(m_shown.size()), perRow) * m_render.toDeviceY(m_rowHeight) + height;
    while (total / columns > pageHeight && columns > 1)
        --columns;
    return columns;
}

// For each candidate column count, the factor is the smaller of the width fit (allowing 10 device
// units per column) and the height fit of song plus diagrams spread over the columns. With
// multiple columns, counts from 4 down are tried, keeping the first one whose scaled song needs
// more than columns - 1 page heights.
int CSongPrint::fitForPrint(QPainter &dc, int pageWidth, int pageHeight, const std::function<void(int)> &relayout)
{
    const double height = m_render.toDeviceY(songHeightTwips(m_render));
    const double width = m_render.toDeviceX(m_render.songWidth());
    setupDiagrams(dc, pageWidth, m_options.printNumChordsPerRow);
    const double rowHeight = m_render.toDeviceY(m_rowHeight);
    const int chordCount = int(m_shown.size());
    const int perRowSetting = std::max(1, m_options.printNumChordsPerRow);
    int columns = 1;
    double factor = 0;
    if (height > 0 && width > 0) {
        if (m_options.printMultiColumns) {
            for (columns = 4; columns >= 1; --columns) {
                const double fx = (pageWidth / double(columns) - 10) / width;
                const int perRow = std::max(1, perRowSetting / columns);
                const double fy = columns * double(pageHeight) / (ceilDiv(chordCount, perRow) * rowHeight + height);
                factor = std::min(fx, fy);
                if (columns == 1 || height * factor > (columns - 1) * double(pageHeight))
                    break;
            }
        } else {
            const double fx = (pageWidth - 10) / width;
            const double fy = pageHeight / (ceilDiv(chordCount, perRowSetting) * rowHeight + height);
            factor = std::min(fx, fy);
        }
    }
    // Printing only shrinks a song, always one step more than computed so
    // that rounding in the smaller fonts cannot push it over the page.
    const int step = std::min(20, int(factor * 0.97 * 20 - 20));
    // A song with no height or width gets -1. relayout receives the chosen step and lays the song
    // out again.
    m_fittedZoomStep = height > 0 && width > 0 ? std::min(0, step - 1) : -1;
    relayout(m_fittedZoomStep);
    return columns;
}

// Draws only the items of this part. Line ranges are drawn in the render's twips mapping, moved by
// x and item.y. Diagram rows are placed in device units, as the origin plus the converted offsets,
// because the diagram renderer sets its own scale. Each row draws its slice of the shown chords.
void CSongPrint::drawPlaced(QPainter &dc, const std::vector<Placement> &placed, int part, int x, int width)
{
    for (const Placement &item : placed) {
        if (item.part != part)
            continue;
        dc.save();
        if (item.diagramRow < 0) {
            m_render.setTwipsMapping(dc);
            dc.translate(x, item.y);
            m_render.drawLines(dc, width, true, true, item.firstLine, item.endLine, 0, 0, 0);
        } else if (m_diagrams) {
            // The diagram renderer keeps the device offset and sets its own scale.
            const QPoint at(m_render.origin().x() + m_render.toDeviceX(x), m_render.origin().y() + m_render.toDeviceY(item.y));
            dc.translate(at);
            m_diagrams->setup(dc, 1, m_diagramWidth, true);
            // The min keeps the last row, which may be shorter, inside the list.
            const auto first = m_shown.begin() + std::min<qsizetype>(qsizetype(item.diagramRow) * m_perRow, m_shown.size());
            const auto end = m_shown.begin() + std::min<qsizetype>(qsizetype(item.diagramRow + 1) * m_perRow, m_shown.size());
            m_diagrams->drawAll(dc, std::vector<CChord>(first, end), true);
        }
        dc.restore();
    }
}

void CSongPrint::printPage(QPainter &dc, int pageWidth, int pageHeight, int page)
{
    m_render.setPrintMode(true);
    setupDiagrams(dc, pageWidth, m_options.printNumChordsPerRow);
    // page counts from 1, so part page - 1 is drawn.
    drawPlaced(dc, place(m_render.toTwipsY(pageHeight), false), page - 1, 0, m_render.layoutWidth());
}

void CSongPrint::printColumns(QPainter &dc, int columnWidth, int pageHeight, int columns)
{
    m_render.setPrintMode(true);
    columns = std::max(1, columns);
    // Cells as wide as on a whole page, a column's share of them to a row.
    setupDiagrams(dc, columnWidth * columns, m_options.printNumChordsPerRow / columns);
    const std::vector<Placement> placed = place(m_render.toTwipsY(pageHeight), true);
    // Titles centre over their column, as the song fits it.
    const int width = m_render.toTwipsX(columnWidth);
    // Part i of the placement becomes column i, at i column widths in twips.
    for (int column = 0; column < columns; ++column)
        drawPlaced(dc, placed, column, width * column, width);
}
