#pragma once

// The inside of CRender, shared by its source files (layout, words, grid and
// drawing). Not part of the render layer's interface.

#include "render/ChordRender.h"
#include "render/Render.h"
#include "song/Song.h"

#include <QFontMetricsF>

#include <array>
#include <memory>

class CRender::Private
{
public:
    Private(COptions &options, CInstruments &instruments, CChords &chords);

    // A colour of the settings (0x00BBGGRR), or none.
    static constexpr int noColour = -1;
    static constexpr unsigned black = 0x000000;
    static constexpr unsigned white = 0xFFFFFF;

    // One of the seven fonts with its measurements in twips.
    struct Font
    {
        QFont font;
        QFontMetricsF metrics{QFont()};
        int height = 0;  // ascent + descent
        int ascent = 0;
        int descent = 0;
        int leading = 0;
        int width(QStringView text) const;
    };

    // One run of the line routines: measuring (the layout pass) or drawing.
    struct Pass
    {
        QPainter *dc = nullptr;
        bool measureOnly = true;
        bool showChords = true;
        bool showLyrics = true;
        // Drawn centred in a wider area: titles centre over the song, not the area.
        bool centred = false;
    };

    // What a line routine used of the text and the room it took.
    struct Extent
    {
        int consumed = 0;
        int width = 0;
        int height = 0;
    };

    // The running positions of one row of lyrics and chords.
    struct LineCursor
    {
        int top = 0;      // top of the lyric row; chords stand in the row above
        int lyricX = 0;
        int chordX = 0;
        bool hasLyrics = false;
        bool hasComment = false;
    };

    struct Highlight
    {
        bool open = false;
        unsigned colour = 0;
    };

    // Fonts and metrics for `scale`, and the settings' title fonts that follow
    // the text font.
    void createFonts(int scale);
    void measureMetrics();
    const Font &font(RenderFont which) const { return fonts[size_t(which)]; }

    // One layout pass over the text, with the section states it runs through.
    class LayoutPass;
    void runLayout(int width, bool showChords, bool showLyrics);
    // Resets the drawing state for a draw of the whole song or its columns.
    void beginDrawing(QPainter &dc, int start, int length);
    // Draws lines first .. last - 1 from (xOffset, 0) at the layout width.
    void drawRange(QPainter &dc, int first, int last, int xOffset, bool centred);

    // Line routines; each measures with pass.measureOnly and draws without.
    Extent layoutLine(const Pass &pass, int offset, int length, int x, int y, int width, bool chorus);
    Extent layoutTabLine(const Pass &pass, int offset, int length, int x, int y, int width);
    Extent layoutTitleLine(const Pass &pass, int offset, int length, int x, int y, int width, bool title);
    Extent measureGridLine(LineInfo &line, bool showChords);
    void drawGridLine(const Pass &pass, const LineInfo &line, int x, int y, int width);
    void drawImageLine(const Pass &pass, const LineInfo &line, int x, int y);
    void drawLine(const Pass &pass, const LineInfo &line, int x, int y, int width);

    // The word starting at `from` (a space outside a chord or comment ends
    // it); returns where it ended.
    int layoutWord(const Pass &pass, int from, int end, LineCursor &cursor);
    // Lyric text [from, to) at the cursor's lyric x; returns its width.
    int drawLyrics(const Pass &pass, int from, int to, LineCursor &cursor, bool isWord);
    // An inline directive starting at the "{" at `at`; returns where its text
    // (a comment's) starts, or -1 when it shows nothing.
    int inlineDirective(int at, int end);
    void placeChord(const Pass &pass, QString name, LineCursor &cursor, int lastLyricEnd);
    int drawChordName(const Pass &pass, const QString &name, int x, int y);
    int drawChordDiagram(const Pass &pass, const QString &name, int x, int y);
    void drawChorusMark(const Pass &pass, int x, int y, int rowHeight);
    // The one text primitive: colours after the print rules; returns the width.
    int drawText(const Pass &pass, QStringView text, int x, int y, RenderFont which, int textColour,
                 int backColour, bool marked, int textOffset = -1);
    // Text that may be partly inside the marked range, split at its ends.
    int drawMarkedText(const Pass &pass, QStringView text, int textOffset, int x, int y, RenderFont which,
                       int textColour, int backColour);

    // Colour rules.
    unsigned lineColour(unsigned colour) const;
    unsigned selectorColour() const;

    QString transposedName(const QString &name) const;
    QChar displayAccidental() const;
    QString respelled(const QString &name) const;
    int transposition() const { return targetKey - originalKey; }

    bool isDirectiveFor(QStringView line, QStringView name) const;
    QStringList selectors() const;

    QStringView textView(int from, int to) const { return QStringView(text).sliced(from, to - from); }

    COptions &options;
    CInstruments &instruments;
    CChords &chords;
    QString text;
    QString category;
    CSong song;

    std::array<Font, 7> fonts;
    RenderMetrics m;
    int width = 0;
    int songWidth = 0;
    int originX = 0;
    int originY = 0;
    int dpiX = 96;
    int dpiY = 96;

    bool printMode = false;
    int targetKey = 0;
    int originalKey = 0;
    bool preferFlats = false;
    bool preferSharps = false;
    bool showChords = true;
    bool showLyrics = true;
    // What the last layout showed; drawing must show the same.
    bool laidOutWithChords = true;
    bool laidOutWithLyrics = true;
    // The screen's resolution, from the first layout of the run: printed
    // images keep their size on screen.
    static inline int screenDpi = 0;

    Highlight highlight;
    int markStart = 0;
    int markLength = 0;

    std::vector<LineInfo> lines;
    std::vector<LinkInfo> links;
    std::vector<AutoscrollPause> pauses;
    std::vector<CChord> chordHits;
    std::vector<CChord> songChords;

    std::unique_ptr<CChordRender> chordRender;
    bool chordRenderReady = false;

    bool recording = false;
    std::vector<DrawnText> drawnTexts;
    std::vector<QLine> drawnExtenders;
};

// 0x00BBGGRR as a colour.
QColor colourOf(unsigned bgr);
// a * b / c rounded to the nearest, in 64 bits.
int mulDivRound(int a, int b, int c);
