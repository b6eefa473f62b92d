#pragma once

#include "chords/Chord.h"
#include "song/Song.h"

#include <QFont>
#include <QImage>
#include <QLine>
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
    // A column break line: it starts a new column where the song is set in
    // columns (a page break line has newPage instead).
    int columnBreak = 0;
    // Semitones a transpose directive of the song adds for this line.
    int transpose = 0;
    // A section label the text does not hold as such ("Chorus" for a recall
    // of no chorus), drawn in the comment font; empty for other lines.
    QString label;
    // Lines of a chorus shown again: the offset of the directive that
    // recalled them (their textOffset is the chorus's own); -1 otherwise.
    int recalledAt = -1;
    std::vector<GridCell> cells; // grid lines only, at most 100
    int cellCount = 0;
    std::shared_ptr<QImage> image; // image lines only
    // The colour (0x00BBGGRR) of the highlight open when the line began, so
    // that drawing a range of lines (a printed page) starts in the right one.
    unsigned highlightColour = 0;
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

// The seven fonts of a layout.
enum class RenderFont { Text, Chord, Tab, Comment, Highlight, Title, Subtitle };

// The sizes a layout is made of, in twips, measured by init.
struct RenderMetrics
{
    int textLineHeight = 0;
    int tabLineHeight = 0;
    int tabCharWidth = 0;
    int chordRowHeight = 0;
    int spaceWidth = 0;
    int chorusBarWidth = 0;
    int penWidth = 0;
    int titleLineHeight = 0;
    int subtitleLineHeight = 0;
};

// One piece of text drawn, as the drawing recorder keeps it (twips).
struct DrawnText
{
    QString text;
    QRect rect;
    RenderFont font = RenderFont::Text;
    unsigned colour = 0;   // 0x00BBGGRR
    int backColour = -1;   // 0x00BBGGRR, or -1 for none
    bool marked = false;
};

// Lays out one song into lines and draws them, on screen and on paper. All
// coordinates are twips (1/1440 inch) on a painter scaled by dpi/1440, so
// one layout serves every device.
//
// Units: init, draw and drawColumns take device units of the device laid
// out for; drawLines, columnsNeeded and the arrays are twips; the queries
// (chordAt, linkAt, pauseAt, yOfTextOffset) answer in device units.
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
    // The same for a device that is being painted on already (a paint event):
    // the painter's device gives the resolution; the painter is left as it was.
    void init(QSize &size, QPainter &dc, const QString &text, const QString &category, int width,
              int scale, int originX, int originY);
    // The layout pass alone, with the fonts and resolution of the last init;
    // `width` in twips.
    void layout(QPainter &dc, const QString &text, int width, bool showChords, bool showLyrics);

    void setTargetKey(int index);
    void setOriginalKey(int index);
    void setAccidentalPreference(bool flats, bool sharps);
    int getTransposition() const;
    // "b", "#" or "" for the accidental preference set by the view.
    QString getAccidentalPreference() const;
    // "b", "#" or "" for the accidental the transposition should use.
    QString getDisplayAccidental() const;

    void setPrintMode(bool printing);
    // What the view hides; applied by the next init.
    void setShowChords(bool show);
    void setShowLyrics(bool show);

    // Draws the whole song, centred when narrower than `width` (device units)
    // and `centerNarrowSongs` is on. The mark (a range of the song text, length
    // 0 for none) is drawn in the highlighted-text colour; the caller paints
    // its background. The painter is restored afterwards.
    void draw(QPainter &dc, int width, int markStart, int markLength);
    // Draws the lines in up to `columnCount` columns of `columnWidth` ×
    // `columnHeight` device units; the last column takes what is left.
    void drawColumns(QPainter &dc, int columnWidth, int columnHeight, int markStart, int markLength,
                     int columnCount);
    // Draws lines first .. last - 1 from (xOffset, 0), `width` and `xOffset` in
    // twips, on a painter already in the twips mapping (setTwipsMapping).
    void drawLines(QPainter &dc, int width, bool showChords, bool showLyrics, int first, int last,
                   int markStart, int markLength, int xOffset);
    // Scales `dc` to twips at the resolution of the last init and moves the
    // song's origin to the origin given to init.
    void setTwipsMapping(QPainter &dc) const;
    // How many columns of `columnHeight` twips the lines need; 1 when that
    // many columns do not fit across the laid-out width. Each column takes
    // the song's width and the origin's x before it, as drawColumns places
    // them; a margin after the last is within the laid-out width.
    int columnsNeeded(int columnHeight) const;
    // Device units: the height of the lines that start at or before `offset`
    // (all lines for a negative offset).
    int yOfTextOffset(int offset) const;
    // `point` in device units, as drawn by the last draw.
    std::optional<CChord> chordAt(QPoint point) const;
    std::optional<LinkInfo> linkAt(QPoint point) const;
    // `y` in device units from the song's top.
    std::optional<AutoscrollPause> pauseAt(int y) const;

    // The origin given to init, device units.
    QPoint origin() const;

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
    // The layout's width in twips (init's width converted).
    int layoutWidth() const;
    const RenderMetrics &metrics() const;
    QFont font(RenderFont which) const;
    int dpiX() const;
    int dpiY() const;

    // Keeps every piece of text and every extender line drawn from now on,
    // for checking a layout without reading pixels; cleared by each draw.
    void setRecordDrawing(bool record);
    const std::vector<DrawnText> &drawnTexts() const;
    const std::vector<QLine> &drawnExtenders() const;

    static bool isDirective(const QString &line, const QString &name);
    bool isDirectiveFor(const QString &line, const QString &name) const;
    static bool isLink(const QString &text, int n);

private:
    void initAt(QSize &size, QPainter &dc, int dpiX, int dpiY, const QString &text, const QString &category,
                int width, int scale, int originX, int originY);

    class Private;
    std::unique_ptr<Private> d;
};
