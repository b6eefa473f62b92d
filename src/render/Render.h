#pragma once

#include "chords/Chord.h"
#include "song/Song.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class COptions;
class CInstruments;
class CChords;
class QPainter;
class QPaintDevice;

// One cell of a grid line.
struct GridCell
{
    QString text;
    int width = 0;   // twips
    int isChord = 0;
    int align = 0;   // 0 left, 1 right, 2 centred
};

// One laid-out line. Sizes are twips.
struct LineInfo
{
    int textOffset = 0;
    int textLength = 0;
    int height = 0;
    int width = 0;
    int chorus = 0;
    int tab = 0;
    int grid = 0;
    int inHighlight = 0;
    int title = 0;
    int subtitle = 0;
    int newPage = 0;
    std::vector<GridCell> cells; // grid lines only, at most 100
    int cellCount = 0;
    std::shared_ptr<QImage> image; // image lines only
};

// A link drawn in the song, with its area in twips.
struct LinkInfo
{
    QString target;
    QRect rect;
};

// A pause directive: where auto-scroll stops, and for how long.
struct AutoscrollPause
{
    float seconds = 0;
    int position = 0; // twips from the song's top
    int height = 0;   // text line height there
};

// Lays out one song into lines and draws them, on screen and on paper. All
// coordinates are twips (1/1440 inch) on a painter scaled by dpi/1440, so
// one layout serves every device.
class CRender
{
public:
    CRender(COptions &options, CInstruments &instruments, CChords &chords);
    virtual ~CRender();
    Q_DISABLE_COPY_MOVE(CRender)

    // Lays out `text`. `width` and the origin are device units of `device`;
    // `size` gets the widest line and the total height in device units.
    void init(QSize &size, QPaintDevice &device, const QString &text, const QString &category,
              int width, int scale, int originX, int originY);
    void layout(QPainter &dc, const QString &text, int width, bool showChords, bool showLyrics);

    void setTargetKey(int index);
    void setOriginalKey(int index);
    void setAccidentalPreference(bool flats, bool sharps);
    int getTransposition() const;
    // "b", "#" or "" for the accidental the transposition should use.
    QString getDisplayAccidental() const;

    void setPrintMode(bool printing);
    // What the view hides; applied by the next init.
    void setShowChords(bool show);
    void setShowLyrics(bool show);

    void draw(QPainter &dc, int width, int markStart, int markLength);
    void drawColumns(QPainter &dc, int columnWidth, int columnHeight, int markStart, int markLength,
                     int columnCount);
    void drawLines(QPainter &dc, int width, bool showChords, bool showLyrics, int first, int last,
                   int markStart, int markLength, int xOffset);
    int columnsNeeded(int columnHeight) const;
    int yOfTextOffset(int offset) const;
    std::optional<CChord> chordAt(QPoint point) const;
    std::optional<LinkInfo> linkAt(QPoint point) const;
    std::optional<AutoscrollPause> pauseAt(int y) const;

    int toDeviceX(int twips) const;
    int toDeviceY(int twips) const;
    int toTwipsX(int device) const;
    int toTwipsY(int device) const;

    const std::vector<LineInfo> &lines() const;
    const std::vector<LinkInfo> &links() const;
    const std::vector<AutoscrollPause> &pauses() const;
    const std::vector<CChord> &chordHits() const;
    const std::vector<CChord> &songChords() const;
    int songWidth() const;

    static bool isDirective(const QString &line, const QString &name);
    bool isDirectiveFor(const QString &line, const QString &name) const;
    static bool isLink(const QString &text, int n);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
