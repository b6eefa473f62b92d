#pragma once

// The inside of CRender, shared by its source files (layout, words, grid and
// drawing). Not part of the render layer's interface.

#include "platform/TextHash.h"
#include "render/ChordRender.h"
#include "render/ColorRef.h"
#include "render/Render.h"
#include "song/Song.h"

#include <QFontMetricsF>
#include <QHash>
#include <QRectF>
#include <QStaticText>
#include <QTextLayout>

#include <array>
#include <map>
#include <unordered_map>
#include <memory>

// A field of the title block: the title, or a line in the subtitle font
// under it (artist and the credits, the latter after their label). Each may
// be written plain ("{composer: X}") or as "{meta: composer X}"; the meta
// form shows only when the song has no plain one.
struct TitleField
{
    QStringView name;
    QStringView alias; // the short plain form, or empty
    QStringView label;
    bool title = false;
};

inline constexpr TitleField titleFields[] = {
    {u"title", u"t", u"", true},
    {u"subtitle", u"st", u"", false},
    {u"artist", u"", u"", false},
    {u"composer", u"", u"Music: ", false},
    {u"lyricist", u"", u"Words: ", false},
    {u"album", u"", u"Album: ", false},
    {u"year", u"", u"Year: ", false},
    {u"copyright", u"", u"\u00A9 ", false},
};

class CRender::Private
{
public:
    Private(COptions &options, CInstruments &instruments, CChords &chords);

    // A colour of the settings (0x00BBGGRR), or none.
    static constexpr int noColour = -1;
    static constexpr unsigned black = 0x000000;
    static constexpr unsigned white = 0xFFFFFF;

    // The advances of one face (family, weight, slant) at a reference size.
    // Unhinted advances grow in proportion to the size, so the layouts of
    // every scale (the auto-zoom tries forty) measure from text shaped once.
    struct Face
    {
        static constexpr int referenceSize = 2000;
        explicit Face(const QFont &font);
        qreal advance(QStringView text);
        QFontMetricsF metrics;
        // How far accented capitals (Å, Ć) reach above the baseline; in many
        // faces further than the ascent.
        qreal capitalsTop = 0;
        std::unordered_map<QString, qreal, TextHash> advances;
        // Single Latin-1 characters (the spaces between words above all).
        std::array<qreal, 256> characterAdvances;
    };

    // One of the seven fonts with its measurements in twips.
    struct Font
    {
        QFont font; // at its size, for drawing
        Face *face = nullptr;
        qreal scale = 1; // the font's size / the reference size
        int height = 0;  // ascent + descent
        int ascent = 0;
        int descent = 0;
        int leading = 0;
        int capitalsTop = 0; // the ascent, or more where accents reach higher
        qreal baseline = 0; // the ascent unrounded, where text sits
        int width(QStringView text) const { return text.isEmpty() ? 0 : qRound(face->advance(text) * scale); }
        // Words shaped for drawing at this size: a song is drawn again for
        // every scroll-free change (size, transposition, mark) at one scale.
        const QStaticText &shaped(QStringView text) const;
        mutable std::unordered_map<QString, QStaticText, TextHash> shapedTexts;
        // The same words as the painter lays a static text out on engines
        // that keep no glyphs of it (PDF, printers, previews): there every
        // draw of a static text shapes it again, so the layouts are kept
        // here, for the painter's font at the device's resolution.
        const QTextLayout &laidOut(QStringView text, const QFont &painterFont, int dpi) const;
        mutable std::unordered_map<QString, std::unique_ptr<QTextLayout>, TextHash> laidOutTexts;
        mutable QFont laidOutFont;
        mutable int laidOutDpi = 0;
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
        // Drawing: the height the layout gave the line. A line of chords
        // alone has no lyric row, and its chorus mark must not spill over
        // the next line.
        int lineHeight = 0;
        // Drawing: what the painter's clip lets be seen; text and diagrams
        // wholly outside are passed over.
        QRectF visible = QRectF(-1e9, -1e9, 2e9, 2e9);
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
    // Diagrams are looked up in the database of the current instrument.
    void loadCurrentChords();
    // The size of diagrams in the song: the setting, zoomed as the fonts are.
    int diagramPercent() const;
    int zoomFactor = 20; // max(2, scale + 20) of the last createFonts
    void measureMetrics();
    Face *faceOf(const QFont &font);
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
    // The field a title-block line shows and where its value lies in the line.
    struct TitleText
    {
        const TitleField *field = nullptr;
        qsizetype start = -1;
        qsizetype end = -1;
    };
    static TitleText titleText(QStringView line);
    Extent measureGridLine(LineInfo &line);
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
                 int backColour, bool marked);
    // Words in the painter's font and pen, as a static text draws them.
    static void drawWords(QPainter &dc, QPointF at, const Font &f, QStringView text);
    // Text that may be partly inside the marked range, split at its ends.
    int drawMarkedText(const Pass &pass, QStringView text, int textOffset, int x, int y, RenderFont which,
                       int textColour, int backColour);

    // Colour rules: paper gets no white backgrounds and no white text, and
    // only black in black-and-white printing.
    void applyPrintColours(int &textColour, int &backColour) const;
    unsigned lineColour(unsigned colour) const;

    QString transposedName(const QString &name) const;
    QChar displayAccidental() const;
    QString respelled(const QString &name) const;
    // The view's transposition and the song's own transpose directive in
    // force at the line being laid out or drawn.
    int transposition() const { return targetKey - originalKey + lineTranspose; }
    int lineTranspose = 0;

    static bool isDirective(QStringView line, QStringView name);
    bool isDirectiveFor(QStringView line, QStringView name) const;
    // Whether the selector written after "-" at `at` ("guitar", or "!guitar"
    // for every instrument and user but that) picks the current instrument or user.
    bool selectorApplies(QStringView selector) const;
    // The selector in `text` from `at` up to ":", "}" or a blank.
    static QStringView selectorAt(QStringView text, qsizetype at);
    QStringList selectors() const;

    QStringView textView(int from, int to) const { return QStringView(text).sliced(from, to - from); }

    COptions &options;
    CInstruments &instruments;
    CChords &chords;
    QString text;
    QString category;
    CSong song;

    std::array<Font, 7> fonts;
    std::map<QString, std::unique_ptr<Face>> faces;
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

    // What the painter holds already, so each run of text does not set it again.
    static constexpr unsigned unknownColour = 0xFFFFFFFF;
    const Font *painterFont = nullptr;
    unsigned painterColour = unknownColour;

    bool recording = false;
    std::vector<DrawnText> drawnTexts;
    std::vector<QLine> drawnExtenders;
};

// a * b / c rounded to the nearest, in 64 bits.
int mulDivRound(int a, int b, int c);
