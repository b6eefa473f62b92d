#pragma once

#include "chords/Chord.h"
#include "chords/Instrument.h"

#include <QColor>
#include <QFont>
#include <QPoint>

#include <optional>
#include <vector>

class COptions;
class CInstruments;
class CChords;
class QPainter;

// Draws chord fingerings: fretboard diagrams for string instruments, a
// keyboard and a staff for the piano. Works in twips on the painter set up
// by setup(), and remembers where each chord went for hit tests.
class CChordRender
{
public:
    CChordRender(const COptions &options, const CInstruments &instruments, const CChords &chords);
    virtual ~CChordRender() = default;

    // Prepares `count` diagrams in rows across `totalWidthDevice`; returns the
    // height the rows need, in device units.
    int setup(QPainter &dc, int count, int totalWidthDevice, bool withNames);
    void drawFretboard(QPainter &dc, const CChord &chord, int x, int y, bool withName, QColor colour);
    void drawKeyboard(QPainter &dc, const CChord &chord, int x, int y, QColor colour);
    void drawStaff(QPainter &dc, const CChord &chord, int x, int y, QColor colour);
    void drawAll(QPainter &dc, const std::vector<CChord> &chords, bool withNames);
    // `point` in device units.
    std::optional<CChord> chordAt(QPoint point) const;
    void clearDrawn();

    bool fixedCells = false;
    int cellWidth = 0;
    int cellHeight = 0;
    int stringCount = 6;
    int lineHeight = 0;
    int spaceWidth = 0;
    int penWidth = 1;
    int dpiX = 96;
    int dpiY = 96;
    int gridLeft = 0;
    int gridWidth = 0;
    int gridHeight = 0;
    int markRowHeight = 0;
    int nameRowHeight = 0;
    int dotRadius = 0;
    int totalWidth = 0;
    std::vector<CChord> drawn;

private:
    const COptions &m_options;
    const CInstruments &m_instruments;
    const CChords &m_chords;
    CInstrument m_instrument;
    QFont m_font;
};
