#pragma once

#include "chords/Chord.h"

#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CChordRender;
class CChords;
class CInstruments;
class COptions;
class CRender;
class QPainter;

// Where the songs go on a printed page, device units: the printable area
// less the margins of the print settings (percent of its width and height).
struct PrintArea
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};
PrintArea printArea(const COptions &options, QRect printable);

// Prints one song the render has laid out (with print mode on) onto pages
// or into the columns of one page, with the chord diagrams the print
// settings ask for after the song or after its title block. Sizes given
// and returned are device units of the device laid out for; the painter
// must be active on that device for everything that measures diagrams.
class CSongPrint
{
public:
    // `text` is the song text the render laid out.
    CSongPrint(CRender &render, const COptions &options, const CInstruments &instruments, CChords &chords,
               const QString &text);
    ~CSongPrint();
    Q_DISABLE_COPY_MOVE(CSongPrint)

    // The diagrams to print, in order: every chord the song uses that the
    // database knows (with "print all chords"), in the key it is shown in,
    // and the song's own definitions, which replace a listed chord of the
    // same name.
    std::vector<CChord> chordsToShow() const;
    // The number of lines up to and including the later of the first title
    // and the first subtitle line; 0 when the song has neither.
    int titleBlockLines() const;

    // The pages the song takes at `pageHeight`; 0 for a song of no lines.
    int pageCount(QPainter &dc, int pageWidth, int pageHeight);
    // Columns that set the song on one page; 1 when columns do not help.
    int columnsForPrint(QPainter &dc, int pageWidth, int pageHeight);
    // Columns and a smaller zoom step that fit the song on one page; lays the
    // song out again through `relayout(zoomStep)`. Never enlarges a song.
    int fitForPrint(QPainter &dc, int pageWidth, int pageHeight, const std::function<void(int)> &relayout);
    // The zoom step fitForPrint chose last.
    int fittedZoomStep() const { return m_fittedZoomStep; }

    // Draws page `page` (from 1) of the song.
    void printPage(QPainter &dc, int pageWidth, int pageHeight, int page);
    // Draws the whole song on one page in `columns` columns of `columnWidth`.
    void printColumns(QPainter &dc, int columnWidth, int pageHeight, int columns);

    // One part of the printed song: a range of lines or one row of
    // diagrams, and where it goes (page or column from 0, twips from the top).
    struct Placement
    {
        int firstLine = 0;
        int endLine = 0;
        int diagramRow = -1;
        int part = 0;
        int y = 0;
    };
    // Where everything goes with pages (or columns) `partHeight` twips tall.
    std::vector<Placement> place(int partHeight, bool columns) const;

private:
    // Sets the diagrams up `perRow` to a row across `widthDevice`.
    void setupDiagrams(QPainter &dc, int widthDevice, int perRow);
    // `x` and `width` in twips: where the part goes and how wide it is.
    void drawPlaced(QPainter &dc, const std::vector<Placement> &placed, int part, int x, int width);

    CRender &m_render;
    const COptions &m_options;
    const CInstruments &m_instruments;
    CChords &m_chords;
    QString m_text;
    std::unique_ptr<CChordRender> m_diagrams;
    std::vector<CChord> m_shown;
    int m_perRow = 1;
    int m_diagramWidth = 0; // device units, as set up
    int m_rowHeight = 0; // twips
    int m_fittedZoomStep = 0;
};
