#pragma once

#include "chords/Chord.h"
#include "chords/Instrument.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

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
    // Where the parts of the last fretboard went, in twips. Drawing paints
    // exactly this, so the layout can be checked without reading pixels.
    struct Mark {
        QPoint centre;
        QString text;
    };
    struct FretboardShape {
        QRect rect;            // the hit area recorded in drawn
        QString name;          // empty without a name
        QPoint nameAt;         // top-left of the name
        QRect grid;            // first string to last, nut to last fret
        std::vector<int> stringX;
        std::vector<int> fretY;
        int thickString = 0;   // column drawn with the thick pen
        bool nut = false;      // thick top line: the diagram starts at fret 1
        std::vector<QPoint> dots;
        std::vector<Mark> marks; // "x" and "o" over the strings
        QString baseFretLabel; // empty below fret 2
        QPoint baseFretLabelAt;
        int baseFretLabelWidth = 0;
        bool heart = false;    // favourite mark
        QPoint heartAt;
    };
    // The piano's keyboard: white keys from firstWhiteKey (CNote::whiteKeyIndex).
    struct KeyboardShape {
        QRect rect;
        int firstWhiteKey = 0;
        std::vector<QRect> whiteKeys;
        std::vector<QRect> blackKeys;
        std::vector<QPoint> whiteDots;
        std::vector<QPoint> blackDots;
        int dotRadius = 0;
    };
    struct StaffNote {
        QRectF oval;
        bool sharp = false;
        std::vector<int> ledgerY;
    };
    struct StaffShape {
        std::vector<int> lineY;
        int left = 0;
        int right = 0;
        bool clef = false;
        std::vector<StaffNote> notes;
    };

    CChordRender(const COptions &options, const CInstruments &instruments, const CChords &chords);
    virtual ~CChordRender() = default;

    // Prepares `count` diagrams in rows across `totalWidthDevice`; returns the
    // height the rows need, in device units.
    int setup(QPainter &dc, int count, int totalWidthDevice, bool withNames);
    // Twips to device units and back, with the dpi setup() read.
    int toDeviceX(int twips) const;
    int toDeviceY(int twips) const;
    int toTwipsX(int device) const;
    int toTwipsY(int device) const;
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
    // Set by callers that print: names then follow the black-and-white rule.
    bool printMode = false;
    // The diagram size in percent; 0 takes the setting. The song sets it so
    // that diagrams zoom with the text around them.
    int sizePercent = 0;

    FretboardShape lastFretboard;
    KeyboardShape lastKeyboard;
    StaffShape lastStaff;

private:
    FretboardShape shapeFretboard(const CChord &chord, int x, int y, bool withName) const;
    KeyboardShape shapeKeyboard(const QList<int> &notes, int x, int y, int width) const;
    StaffShape shapeStaff(const QList<int> &notes, int x, int y) const;
    void drawKeyboardOfWidth(QPainter &dc, const CChord &chord, int x, int y, int width, QColor colour);
    QColor nameColour(QColor colour) const;

    const COptions &m_options;
    const CInstruments &m_instruments;
    const CChords &m_chords;
    CInstrument m_instrument;
    QFont m_font;
};
