/*
 * Checks the song renderer's layout and drawing by comparing the pieces of text it records with
 * values from render.metrics() or measured text widths. The checks cover where chords, lyrics,
 * tabs, grids, titles and images land, which directives show, how colours, highlights and marked
 * ranges reach the paint, and how hit tests convert to device units. Most tests go through the
 * fixture's layout, which inits and draws at 1440 dpi, so recorded rectangles are in twips. Tests
 * that need real pixels draw onto a 96 or 300 dpi image and scan it. Options a test changes show
 * only in its next layout.
 */
#include "render/RenderFixture.h"

#include "chords/ChordDefinition.h"
#include "platform/SystemMetrics.h"
#include "support/HostileNames.h"

#include <QDir>

namespace {

// Colours as the settings hold them: 0x00BBGGRR.
constexpr unsigned red = 0x0000FF;
constexpr unsigned black = 0x000000;
constexpr unsigned white = 0xFFFFFF;

// Adds the heights of all laid-out lines in twips. Lines stack one under another, so the sum is
// the song's full height.
int totalHeight(const std::vector<LineInfo> &lines)
{
    int height = 0;
    for (const LineInfo &line : lines)
        height += line.height;
    return height;
}

} // namespace

// Each chord's left edge matches its word's. The chord row starts at top 0 and the lyrics one
// chordRowHeight lower. The line is as wide as the right end of its last word.
TEST_F(RenderTest, ChordsStandOverTheirWords)
{
    layout("[G]Hello [C]world");
    const DrawnText g = drawn("G");
    const DrawnText c = drawn("C");
    const DrawnText hello = drawn("Hello");
    const DrawnText world = drawn("world");
    EXPECT_EQ(g.rect.left(), hello.rect.left());
    EXPECT_EQ(c.rect.left(), world.rect.left());
    EXPECT_EQ(world.rect.left(), hello.rect.width() + render.metrics().spaceWidth) << "one space between";
    EXPECT_EQ(hello.rect.top(), render.metrics().chordRowHeight);
    EXPECT_EQ(g.rect.top(), 0);
    ASSERT_EQ(render.lines().size(), 1u);
    EXPECT_EQ(render.lines()[0].height, render.metrics().chordRowHeight + render.metrics().textLineHeight);
    EXPECT_EQ(render.lines()[0].width, world.rect.left() + world.rect.width());
}

TEST_F(RenderTest, WideChordsPushSyllablesApartWithExtenderLines)
{
    // C and Gsus4 are wider than "le" and "lu", so the syllable after each one is pushed right
    // until it clears that chord name by a space.
    layout("Hal[C]le[Gsus4]lu[Am]jah");
    const DrawnText le = drawn("le");
    const DrawnText lu = drawn("lu");
    const DrawnText jah = drawn("jah");
    const int space = render.metrics().spaceWidth;
    EXPECT_EQ(drawn("C").rect.left(), textWidth(RenderFont::Text, "Hal"));
    EXPECT_EQ(le.rect.left(), drawn("C").rect.left());
    // Each syllable waits for its chord, which waits for the chord before it.
    EXPECT_EQ(lu.rect.left(), drawn("C").rect.right() + 1 + space);
    EXPECT_EQ(drawn("Gsus4").rect.left(), lu.rect.left());
    EXPECT_EQ(jah.rect.left(), drawn("Gsus4").rect.right() + 1 + space);
    EXPECT_EQ(drawn("Am").rect.left(), jah.rect.left());

    const std::vector<QLine> &extenders = render.drawnExtenders();
    // Two gaps open, le to lu and lu to jah. "le" starts right at the C, where "Hal" ends, so
    // there is no gap before it.
    ASSERT_EQ(extenders.size(), 2u);
    // Extenders run across the middle of the lyric row, from one twip past a syllable to one twip
    // before the next.
    const int middle = render.metrics().chordRowHeight + render.metrics().textLineHeight / 2;
    EXPECT_EQ(extenders[0], QLine(le.rect.right() + 1, middle, lu.rect.left() - 1, middle));
    EXPECT_EQ(extenders[1], QLine(lu.rect.right() + 1, middle, jah.rect.left() - 1, middle));
}

TEST_F(RenderTest, NarrowChordsNeedNoExtenders)
{
    // C and G are narrower than the text under them before the next chord, so nothing is pushed
    // apart.
    layout("Hallelu[C]jah [G]Amen");
    EXPECT_TRUE(render.drawnExtenders().empty());
}

TEST_F(RenderTest, ChordOnlyLinesAreOneChordRowHigh)
{
    layout("[G] [C] [D]");
    ASSERT_EQ(render.lines().size(), 1u);
    EXPECT_EQ(render.lines()[0].height, render.metrics().chordRowHeight);
}

TEST_F(RenderTest, HiddenLyricsLeaveChordRowsWithTheSameSpacing)
{
    const QString song = "[G]Hello [C]wonderful [D]world";
    // The chord positions over the words, kept for comparison once the lyrics are hidden.
    layout(song);
    const QList<int> shownX{drawn("G").rect.left(), drawn("C").rect.left(), drawn("D").rect.left()};

    // The flag stays set on render across layouts, so the second layout sees it.
    render.setShowLyrics(false);
    layout(song);
    ASSERT_EQ(render.lines().size(), 1u);
    EXPECT_EQ(render.lines()[0].height, render.metrics().chordRowHeight);
    EXPECT_EQ((QList<int>{drawn("G").rect.left(), drawn("C").rect.left(), drawn("D").rect.left()}), shownX);
    EXPECT_EQ(drawnTexts(), (QStringList{"G", "C", "D"})) << "no lyrics drawn";
}

TEST_F(RenderTest, HiddenChordsLeaveLyricsOnly)
{
    render.setShowChords(false);
    // The tab and grid sections draw nothing with chords hidden, and their directive lines take no
    // room either, so two lyric lines remain.
    layout("[G]Hello [C]world\n{sot}\ne|---|\n{eot}\n{sog}\n| G . |\n{eog}\nEnd");
    EXPECT_EQ(drawnTexts(), (QStringList{"Hello", " ", "world", "End"}));
    EXPECT_EQ(totalHeight(render.lines()), 2 * render.metrics().textLineHeight) << "tab and grid left out whole";
}

TEST_F(RenderTest, LeadingChordsIndentTheLyricsWhenAsked)
{
    // By default a leading "[G] " indents the lyrics by one space only.
    layout("[G] Amazing grace");
    const int space = render.metrics().spaceWidth;
    EXPECT_EQ(drawn("Amazing").rect.left(), space) << "one space in";

    options.fullIndentLeadingChords = 1;
    layout("[G] Amazing grace");
    // With fullIndentLeadingChords the lyrics start after the G name plus two spaces.
    EXPECT_EQ(drawn("Amazing").rect.left(), drawn("G").rect.right() + 1 + 2 * space) << "after the G";
}

TEST_F(RenderTest, ChorusDirectivesAddNoHeightAndMarkTheirLines)
{
    // Eight source lines give four laid-out lines. The four section directives take no line and no
    // height. Lines inside a chorus or a bridge both carry chorus 1.
    layout("Verse\n{soc}\nChorus\n{eoc}\n{start_of_bridge}\nBridge\n{end_of_bridge}\nEnd");
    const std::vector<LineInfo> &lines = render.lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(totalHeight(lines), 4 * render.metrics().textLineHeight);
    EXPECT_EQ((QList<int>{lines[0].chorus, lines[1].chorus, lines[2].chorus, lines[3].chorus}),
              (QList<int>{0, 1, 1, 0}));
}

TEST_F(RenderTest, BlockLabelShowsAsCommentAndItsLinesAsChorus)
{
    layout("{soblk: Verse}\nIn the block\n{eoblk}\nAfter");
    const std::vector<LineInfo> &lines = render.lines();
    ASSERT_EQ(lines.size(), 3u);
    // The label after "soblk:" is drawn in the comment font on a line of its own.
    EXPECT_EQ(drawn("Verse").font, RenderFont::Comment);
    EXPECT_EQ(lines[0].chorus, 0) << "the label line stands before the block";
    EXPECT_EQ(lines[1].chorus, 1);
    EXPECT_EQ(lines[2].chorus, 0);
}

TEST_F(RenderTest, ChorusStylesIndentOrShade)
{
    struct Case
    {
        int style;
        bool indents;
    };
    // Styles 0 and 1 indent the lyrics by the chorus bar's width plus a space. Style 2 shades the
    // lines and leaves them at 0.
    for (const Case &c : {Case{0, true}, Case{1, true}, Case{2, false}}) {
        options.chorus = c.style;
        layout("{soc}\nSing\n{eoc}");
        const int indent = render.metrics().chorusBarWidth + render.metrics().spaceWidth;
        EXPECT_EQ(drawn("Sing").rect.left(), c.indents ? indent : 0) << "style " << c.style;
    }
}

TEST_F(RenderTest, SelectorsShowSectionsAndCommentsForTheirInstrumentOrUser)
{
    const QString song = "{c-guitar: capo 2}\n{sot-ukulele}\nA|--0--|\n{eot}\nWords";
    struct Case
    {
        const char *instrument;
        const char *user;
        QStringList shown;
    };
    // A suffix after a dash names an instrument or a user, and a section or comment for neither is
    // left out whole. With instrument banjo and user ukulele the ukulele tab shows, so the suffix
    // is matched against the user too.
    const Case cases[] = {
        {"guitar", "", {"capo 2", "Words"}},
        {"ukulele", "", {"A|--0--|", "Words"}},
        {"banjo", "", {"Words"}},
        {"banjo", "ukulele", {"A|--0--|", "Words"}},
    };
    for (const Case &c : cases) {
        options.instrument = c.instrument;
        options.currentuser = c.user;
        layout(song);
        EXPECT_EQ(drawnTexts(), c.shown) << c.instrument << " " << c.user;
    }
}

TEST_F(RenderTest, InlineCommentsAndCapoShowInTheCommentFont)
{
    layout("Soft {ci: gently}now\n{capo: 3}");
    // The inline comment's text is drawn without its directive, and "capo: 3" shows as written. No
    // space separates "gently" from "now".
    EXPECT_EQ(drawnTexts(), (QStringList{"Soft", " ", "gently", "now", "capo: 3"}));
    EXPECT_EQ(drawn("gently").font, RenderFont::Comment);
    EXPECT_EQ(drawn("gently").colour, options.commentfont.fgcolor);
    EXPECT_EQ(drawn("gently").backColour, int(options.commentfont.bgcolor));
    EXPECT_EQ(drawn("now").rect.left(), drawn("gently").rect.right() + 1);
}

TEST_F(RenderTest, TooWideTabLinesContinueAfterTheStaff)
{
    const QString top = QString(120, u'-');
    const QString middle = QString(120, u'1');
    const QString song = "{sot}\n" + top + "\n" + middle + "\n\nafter\n{eot}";
    QImage image = device(1440);
    QSize size;
    // A page that fits 80 tab characters.
    render.init(size, image, song, QString(), 0, 0, 0, 0);
    // The width-0 init only fills the metrics so that tabCharWidth is known. The second init lays
    // out a page 80.5 tab characters wide.
    const int charWidth = render.metrics().tabCharWidth;
    render.init(size, image, song, QString(), 80 * charWidth + charWidth / 2, 0, 0, 0);
    const std::vector<LineInfo> &lines = render.lines();
    ASSERT_EQ(lines.size(), 6u);
    // "{sot}\n" is six characters, so the top tab line starts at offset 6 and the middle one at 6
    // + 120 + 1 = 127.
    const int topOffset = 6;
    const int middleOffset = topOffset + 121;
    struct Expected
    {
        int offset;
        int length;
    };
    // The left parts of both staff lines (80 characters each) come first, then both continuations
    // (40 characters each, at 86 and 207). After them come the empty line at 248 and "after" at
    // 249. Continuations follow the whole staff rather than each line.
    const Expected expected[] = {{topOffset, 80}, {middleOffset, 80}, {topOffset + 80, 40}, {middleOffset + 80, 40},
                                 {middleOffset + 121, 0}, {middleOffset + 122, 5}};
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].textOffset, expected[i].offset) << "line " << i;
        EXPECT_EQ(lines[i].textLength, expected[i].length) << "line " << i;
        EXPECT_EQ(lines[i].tab, 1) << "line " << i;
        EXPECT_EQ(lines[i].height, render.metrics().tabLineHeight) << "line " << i;
    }
}

TEST_F(RenderTest, TabContinuationsBeyondEightAreDropped)
{
    QString song = "{sot}\n";
    for (int i = 0; i < 10; ++i)
        song += QString(30, QChar(u'a' + i)) + "\n";
    song += "{eot}";
    QImage image = device(1440);
    QSize size;
    render.init(size, image, song, QString(), 0, 0, 0, 0);
    render.init(size, image, song, QString(), 20 * render.metrics().tabCharWidth, 0, 0, 0);
    // Only eight continuations are kept: 10 + 8 = 18 lines.
    EXPECT_EQ(render.lines().size(), 18u) << "10 left parts, 8 right parts";
}

TEST_F(RenderTest, GridLineCellsAndColumns)
{
    // Spaces split a grid line into cells. The label, the bars, the chords, the dots and the
    // trailing "x2" each take one cell.
    layout("{sog}\nIntro | G . | C . | D . | x2\nVerse | Am . | F . | G . | C\n{eog}");
    const std::vector<LineInfo> &lines = render.lines();
    ASSERT_EQ(lines.size(), 2u);
    const LineInfo &intro = lines[0];
    ASSERT_EQ(intro.cellCount, 12);
    QStringList texts;
    QList<int> aligns;
    QList<int> chordCells;
    for (const GridCell &cell : intro.cells) {
        texts << cell.text;
        aligns << cell.align;
        chordCells << cell.isChord;
    }
    EXPECT_EQ(texts, (QStringList{"Intro", "|", "G", ".", "|", "C", ".", "|", "D", ".", "|", "x2"}));
    // Align codes: the first bar of a line is 0, inner bars 2 (centred), and the closing bar 1
    // (right-aligned).
    EXPECT_EQ(aligns, (QList<int>{0, 0, 0, 0, 2, 0, 0, 2, 0, 0, 1, 0}));
    EXPECT_EQ(chordCells, (QList<int>{0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0}));
    // A grid line is one text line high and has no chord row, although its chords use the chord
    // font.
    EXPECT_EQ(intro.grid, 1);
    EXPECT_EQ(intro.height, render.metrics().textLineHeight);

    // Columns line up: every cell as wide as the widest of its column.
    for (int i = 0; i < intro.cellCount; ++i)
        EXPECT_EQ(intro.cells[size_t(i)].width, lines[1].cells[size_t(i)].width) << "column " << i;
    // The chord column's width is set by "Am" from the second line, the wider of "G" and "Am".
    EXPECT_EQ(intro.cells[2].width, textWidth(RenderFont::Chord, "Am"));
    EXPECT_EQ(drawn("G").rect.left(), drawn("Am").rect.left());
    EXPECT_EQ(drawn("G").font, RenderFont::Chord);
    // G, C and D from the intro and Am, F and G from the verse are hits. The C after the verse's
    // last bar is a trailing cell and is not one.
    EXPECT_EQ(render.chordHits().size(), 6u) << "the C after the last bar is a trailing cell";
}

TEST_F(RenderTest, GridBarsAlignInTheirCells)
{
    // A wide chord in the second line widens the bar columns of the first.
    layout("{sog}\n| G | C |\n|| Gmaj7sus4 :|: Dmaj7sus4 |.\n{eog}");
    const std::vector<LineInfo> &lines = render.lines();
    ASSERT_EQ(lines.size(), 2u);
    const GridCell &inner = lines[0].cells[2];
    const GridCell &last = lines[0].cells[4];
    ASSERT_EQ(inner.text, "|");
    ASSERT_EQ(inner.align, 2);
    ASSERT_EQ(last.align, 1);
    const int barWidth = textWidth(RenderFont::Text, "|");
    // Cells are separated by one space each, so the inner bar's cell starts after cells 0 and 1
    // plus two spaces.
    const int innerX = lines[0].cells[0].width + lines[0].cells[1].width + 2 * render.metrics().spaceWidth;
    std::vector<int> barsX;
    // Only the first grid line's bars, the ones at top 0.
    for (const DrawnText &piece : render.drawnTexts())
        if (piece.text == "|" && piece.rect.top() == 0)
            barsX.push_back(piece.rect.left());
    ASSERT_EQ(barsX.size(), 3u);
    EXPECT_EQ(barsX[1], innerX + (inner.width - barWidth) / 2) << "centred";
    const int lastX = innerX + inner.width + lines[0].cells[3].width + 2 * render.metrics().spaceWidth;
    EXPECT_EQ(barsX[2], lastX + last.width - barWidth) << "right-aligned";
}

TEST_F(RenderTest, GridLinesWrapAtTheLayoutWidth)
{
    // Nine bars of chords cannot fit in 1500 twips.
    layout("{sog}\n| G . | C . | D . | G . | C . | D . | G . | C . | D . |\n{eog}", 1500);
    ASSERT_EQ(render.lines().size(), 1u);
    // A wrapped grid line stays one LineInfo, as tall as a whole number of text rows.
    EXPECT_GT(render.lines()[0].height, render.metrics().textLineHeight);
    EXPECT_EQ(render.lines()[0].height % render.metrics().textLineHeight, 0);
    int rows = 0;
    int lastTop = -1;
    for (const DrawnText &piece : render.drawnTexts()) {
        EXPECT_LE(piece.rect.right(), 1500) << piece.text.toStdString();
        // A new row is counted each time a piece's top differs from the one before.
        if (piece.rect.top() != lastTop)
            ++rows, lastTop = piece.rect.top();
    }
    EXPECT_EQ(rows * render.metrics().textLineHeight, render.lines()[0].height);
}

TEST_F(RenderTest, HighlightColours)
{
    struct Case
    {
        const char *song;
        unsigned colour;
    };
    options.highlightfont.bgcolor = 0x00FFFF;
    // A song's "#rrggbb" is stored like the settings, as 0x00BBGGRR, so #ff0000 becomes 0x0000FF
    // (red) and #0000ff becomes 0xFF0000. A bare "soh" takes highlightfont.bgcolor. A colour name
    // or a short hex gives black. A colon before the colour is optional.
    const Case cases[] = {
        {"{soh #ff0000}word{eoh} after", red},
        {"{soh}word{eoh} after", 0x00FFFF},
        {"{soh: #00ff00}word{eoh} after", 0x00FF00},
        {"{soh red}word{eoh} after", black},
        {"{soh #ff}word{eoh} after", black},
        {"{soh-guitar #0000ff}word{eoh} after", 0xFF0000},
    };
    for (const Case &c : cases) {
        layout(c.song);
        EXPECT_EQ(drawn("word").backColour, int(c.colour)) << c.song;
        EXPECT_EQ(drawn("word").font, RenderFont::Highlight) << c.song;
        EXPECT_EQ(drawn("after").backColour, -1) << c.song;
    }
    layout("{soh-ukulele #ff0000}word");
    // A backColour of -1 means no back colour is drawn.
    EXPECT_EQ(drawn("word").backColour, -1) << "another instrument's highlight";
}

TEST_F(RenderTest, HighlightCarriesAcrossLinesAndRanges)
{
    layout("one {soh #ff0000}two\nthree\nfour{eoh} five");
    const std::vector<LineInfo> &lines = render.lines();
    ASSERT_EQ(lines.size(), 3u);
    // inHighlight marks each line that starts inside a highlight, so a range of lines can be drawn
    // without the lines before it.
    EXPECT_EQ((QList<int>{lines[0].inHighlight, lines[1].inHighlight, lines[2].inHighlight}), (QList<int>{0, 1, 1}));
    EXPECT_EQ(drawn("three").backColour, int(red));
    EXPECT_EQ(drawn("five").backColour, -1);

    // Drawing the last line alone (a printed page) starts inside the highlight.
    render.setRecordDrawing(true);
    QImage image = device(1440);
    QPainter dc(&image);
    render.drawLines(dc, 10000, true, true, 2, 3, 0, 0, 0);
    const std::vector<DrawnText> &texts = render.drawnTexts();
    ASSERT_GE(texts.size(), 3u);
    // "four" is third from the end, before the piece between it and "five".
    const DrawnText &four = texts[texts.size() - 3];
    EXPECT_EQ(four.text, "four");
    EXPECT_EQ(four.backColour, int(red));
    EXPECT_EQ(four.rect.top(), 0) << "drawn from the range's top";
    EXPECT_EQ(texts.back().text, "five");
    EXPECT_EQ(texts.back().backColour, -1);
}

TEST_F(RenderTest, EmptyLinesAtTheTopAreSkipped)
{
    layout("\n\r\n\nFirst\n\nSecond");
    const std::vector<LineInfo> &lines = render.lines();
    ASSERT_EQ(lines.size(), 3u);
    // "\n\r\n\n" is four characters, so the first kept line starts at offset 4.
    EXPECT_EQ(lines[0].textOffset, 4);
    EXPECT_EQ(lines[1].textLength, 0) << "an empty line inside the song stays";
    EXPECT_EQ(lines[1].height, render.metrics().textLineHeight);
}

TEST_F(RenderTest, RemarksAndUnknownDirectivesShowNothing)
{
    layout("# a remark\n{key: G}\n{tempo: 120}\n{unknown}\nText");
    ASSERT_EQ(render.lines().size(), 1u);
    EXPECT_EQ(drawnTexts(), QStringList{"Text"});
}

TEST_F(RenderTest, FontHeightFollowsTheScale)
{
    struct Case
    {
        int size;
        int scale;
        int height;
    };
    // At 1440 dpi pixelSize is in twips, 20 to a point: 10 pt is 200 and 12 pt is 240. Scale 2
    // gives 220, one point more. -18 and -19 both give 20, one point, so the size goes no lower.
    for (const Case &c : {Case{10, 0, 200}, Case{10, -19, 20}, Case{10, -18, 20}, Case{10, 2, 220}, Case{12, 0, 240}}) {
        options.textfont.size = c.size;
        layout("x", 10000, c.scale);
        EXPECT_EQ(render.font(RenderFont::Text).pixelSize(), c.height) << c.size << " at " << c.scale;
    }
}

TEST_F(RenderTest, TitleFontsFollowTheTextFont)
{
    options.textfont.size = 11;
    options.titlefont.size = 30;
    // After layout the title and subtitle sizes are 14 and 13, three and two points above the text
    // size of 11. This replaces the 30 set above, and the font name follows the text font too.
    layout("{title: Song}\n{subtitle: Sub}\n{artist: Someone}");
    EXPECT_EQ(options.titlefont.size, 14);
    EXPECT_EQ(options.subtitlefont.size, 13);
    EXPECT_EQ(options.titlefont.fontName, options.textfont.fontName);
    // 14 pt is 280 twips.
    EXPECT_EQ(render.font(RenderFont::Title).pixelSize(), 280);
    EXPECT_TRUE(render.font(RenderFont::Title).bold());
    EXPECT_TRUE(render.font(RenderFont::Subtitle).italic());

    const std::vector<LineInfo> &lines = render.lines();
    ASSERT_EQ(lines.size(), 3u);
    // The artist line is laid out as a subtitle.
    EXPECT_EQ((QList<int>{lines[0].title, lines[1].subtitle, lines[2].subtitle}), (QList<int>{1, 1, 1}));
    EXPECT_EQ(lines[0].height, render.metrics().titleLineHeight);
    EXPECT_EQ(lines[1].height, render.metrics().subtitleLineHeight);
    EXPECT_EQ(drawn("Song").font, RenderFont::Title);
    EXPECT_EQ(drawn("Someone").font, RenderFont::Subtitle);
}

TEST_F(RenderTest, TitlesCentreOverThePageOrStartLeft)
{
    options.centerNarrowSongs = 0;
    layout("{title: Song}\nA line of lyrics", 10000);
    const int width = textWidth(RenderFont::Title, "Song");
    // Without centring, the title is centred over the full 10000-twip width, not over the song.
    EXPECT_EQ(drawn("Song").rect.left(), (10000 - width) / 2);

    // centerNarrowSongs stays 1 for the leftAlignedTitle case below.
    options.centerNarrowSongs = 1;
    layout("{title: Song}\nA line of lyrics", 10000);
    EXPECT_NEAR(drawn("Song").rect.center().x(), 5000, 2) << "centred over the centred song";

    options.leftAlignedTitle = 1;
    layout("{title: Song}\nA line of lyrics", 10000);
    EXPECT_EQ(drawn("Song").rect.left(), drawn("A").rect.left()) << "at the song's left edge";
}

TEST_F(RenderTest, PrintColourRules)
{
    struct Case
    {
        bool printing;
        bool blackWhite;
        unsigned chordColour;
        unsigned chordBack;
        unsigned drawnColour;
        int drawnBack;
    };
    const Case cases[] = {
        // On screen a back colour that is the page's own (white here) is
        // none, so it never blots out a shaded chorus; any other is kept.
        {false, false, red, white, red, -1},
        {false, false, red, 0x00FFFF, red, 0x00FFFF},
        {true, true, red, white, black, -1},
        {true, true, red, 0x00FFFF, black, -1},
        {true, false, red, white, red, -1},
        {true, false, white, white, black, -1},
        {true, false, red, 0x00FFFF, red, 0x00FFFF},
    };
    for (const Case &c : cases) {
        // Black-and-white printing draws chords black with no back colour. Colour printing turns
        // white ink black so it shows on paper, and drops a white back.
        options.printBlackWhite = c.blackWhite ? 1 : 0;
        options.chordfont.fgcolor = c.chordColour;
        options.chordfont.bgcolor = c.chordBack;
        render.setPrintMode(c.printing);
        layout("[G]Word");
        EXPECT_EQ(drawn("G").colour, c.drawnColour) << c.printing << c.blackWhite << " " << c.chordColour;
        EXPECT_EQ(drawn("G").backColour, c.drawnBack) << c.printing << c.blackWhite << " " << c.chordColour;
    }
}

TEST_F(RenderTest, MarkedRangeUsesTheHighlightedTextColour)
{
    layout("Hello world");
    const DrawnText plain = drawn("world");
    EXPECT_FALSE(plain.marked);

    QImage image = device(1440);
    QPainter dc(&image);
    // Draws again with text offset 6, length 3, marked. The four pieces expected show that
    // drawnTexts holds only this draw's pieces. "world" splits into a marked "wor" and a plain
    // "ld" at the same left.
    render.draw(dc, 10000, 6, 3); // "wor"
    EXPECT_EQ(drawnTexts(), (QStringList{"Hello", " ", "wor", "ld"}));
    EXPECT_TRUE(drawn("wor").marked);
    EXPECT_EQ(drawn("wor").colour, SystemMetrics::current().highlightedTextColor());
    EXPECT_EQ(drawn("wor").rect.left(), plain.rect.left());
    EXPECT_FALSE(drawn("ld").marked);
}

TEST_F(RenderTest, MarkedRangeAfterChordsCoversTheFoundText)
{
    // Find marks a range of the song text; chords before it must not shift it.
    const QString song = "{title: T}\r\n[G]I fill my [D]cup and walk along\r\n";
    // CRLF line ends, the title and the chord brackets all count in the offsets draw takes. The
    // mark must land on "walk along" in the song text, not on a position in the drawn text.
    layout(song);
    QImage image = device(1440);
    QPainter dc(&image);
    const int at = int(song.indexOf("walk along"));
    render.draw(dc, 10000, at, 10);
    QStringList marked;
    for (const DrawnText &text : render.drawnTexts()) {
        if (text.marked)
            marked.append(text.text);
    }
    EXPECT_EQ(marked.join(QString()), "walk along");
}

TEST_F(RenderTest, LongLinesWrapAfterTheirSpaces)
{
    const QString song = "one two three four five six seven";
    layout(song);
    // The width holds "one two three" plus 10 twips, so "four" wraps to a new line at x 0. The
    // first line's length runs up to "four", including the space before it.
    layout(song, textWidth(RenderFont::Text, "one two three") + 10);
    const std::vector<LineInfo> &lines = render.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].textOffset, 0);
    EXPECT_EQ(lines[1].textOffset, song.indexOf("four"));
    EXPECT_EQ(lines[0].textLength, song.indexOf("four"));
    EXPECT_EQ(lines[2].textOffset + lines[2].textLength, song.size());
    EXPECT_EQ(drawn("four").rect.left(), 0);

    // A first word wider than the page is placed all the same.
    layout("Supercalifragilistic word", 500);
    ASSERT_EQ(render.lines().size(), 2u);
    EXPECT_GT(render.lines()[0].width, 500);
}

TEST_F(RenderTest, TransposedChordsAndTheirAccidentals)
{
    struct Case
    {
        const char *song;
        int target;
        const char *chord;
        const char *accidental;
    };
    // The target is a shift in semitones from the song's key. G up 2 is A and spelled with sharps.
    // G up 1 spells Ab. E in Am up 1 is F with flats as the accidental. N.C. is left as it is
    // while the accidental still follows the shift.
    const Case cases[] = {
        {"{key: C}\n[G]Word", 0, "G", ""},
        {"{key: C}\n[G]Word", 2, "A", "#"},
        {"{key: C}\n[G]Word", 1, "Ab", "b"},
        {"{key: Am}\n[E]Word", 1, "F", "b"},
        {"{key: C}\n[N.C.]Word", 2, "N.C.", "#"},
    };
    for (const Case &c : cases) {
        render.setTargetKey(c.target);
        layout(c.song);
        EXPECT_EQ(render.getDisplayAccidental(), c.accidental) << c.song << " +" << c.target;
        EXPECT_EQ(drawn(c.chord).font, RenderFont::Chord) << c.song << " +" << c.target;
    }
    render.setTargetKey(3);
    render.setOriginalKey(1);
    // The transposition is the target less the original key: 3 - 1 = 2.
    EXPECT_EQ(render.getTransposition(), 2);
}

TEST_F(RenderTest, AccidentalPreferenceRespellsChordNames)
{
    EXPECT_EQ(render.getAccidentalPreference(), "");
    // The flat preference respells sharp names for display: C# as Db, A#m as Bbm.
    render.setAccidentalPreference(true, false);
    EXPECT_EQ(render.getAccidentalPreference(), "b");
    layout("[C#]Word [A#m]x");
    EXPECT_EQ(drawnTexts(), (QStringList{"Db", "Word", " ", "Bbm", "x"}));
    ASSERT_EQ(render.chordHits().size(), 2u);
    EXPECT_EQ(render.chordHits()[0].name, "C#") << "the hit keeps the song's name";
}

TEST_F(RenderTest, ChordNotationAndBrackets)
{
    // In German names Bb is drawn as B and B7 as H7, each in brackets.
    options.chordnamesnotation = 2; // German
    options.markChordsWithBrackets = 1;
    layout("[Bb]Word [B7]x");
    EXPECT_EQ(drawnTexts(), (QStringList{"[B]", "Word", " ", "[H7]", "x"}));
}

TEST_F(RenderTest, InlineChordsStandInTheLyricRow)
{
    // Inline chords share the lyric row: the line is one text row high and each word follows its
    // chord.
    options.inlinechords = 1;
    layout("[G]Hello [C]world");
    ASSERT_EQ(render.lines().size(), 1u);
    EXPECT_EQ(render.lines()[0].height, render.metrics().textLineHeight);
    EXPECT_EQ(drawn("G").rect.top(), 0);
    EXPECT_EQ(drawn("Hello").rect.left(), drawn("G").rect.right() + 1);
}

TEST_F(RenderTest, ColumnsNeeded)
{
    QString song;
    for (int i = 0; i < 10; ++i)
        song += QString("Line %1\n").arg(i);
    layout(song, 10000);
    const int lineHeight = render.metrics().textLineHeight;
    // Ten lines need one column 10 lines high, two at 5, and three at 4 (10 / 4 rounded up).
    EXPECT_EQ(render.columnsNeeded(10 * lineHeight), 1);
    EXPECT_EQ(render.columnsNeeded(5 * lineHeight), 2);
    EXPECT_EQ(render.columnsNeeded(4 * lineHeight), 3);
    // A column lower than one line still takes a line.
    EXPECT_EQ(render.columnsNeeded(lineHeight / 2), 10);

    // A width of two song widths plus 10 holds two columns across but not three. When the columns
    // asked for do not fit, it answers 1.
    layout(song, render.songWidth() * 2 + 10);
    EXPECT_EQ(render.columnsNeeded(5 * lineHeight), 2);
    EXPECT_EQ(render.columnsNeeded(4 * lineHeight), 1) << "three columns do not fit across";
}

TEST_F(RenderTest, DrawColumnsPutsLinesSideBySide)
{
    layout("one\ntwo\nthree\nfour\nfive");
    const int lineHeight = render.metrics().textLineHeight;
    QImage image = device(1440);
    QPainter dc(&image);
    // Columns 3000 twips wide and two lines high, with two columns asked for. "one" and "two" fill
    // the first column, and the rest starts at x 3000.
    render.drawColumns(dc, 3000, 2 * lineHeight, 0, 0, 2);
    EXPECT_EQ(drawn("two").rect.topLeft(), QPoint(0, lineHeight));
    EXPECT_EQ(drawn("three").rect.topLeft(), QPoint(3000, 0));
    EXPECT_EQ(drawn("five").rect.topLeft(), QPoint(3000, 2 * lineHeight)) << "the last column takes the rest";
}

TEST_F(RenderTest, TitlesInColumnsCentreOverTheSongNotTheWindow)
{
    options.leftAlignedTitle = 0;
    layout("{title: Hi}\nA rather longer lyric line\nsecond\nthird\nfourth", 10000);
    const int lineHeight = render.metrics().textLineHeight;
    QImage image = device(1440);
    QPainter dc(&image);
    render.drawColumns(dc, 5000, render.metrics().titleLineHeight + 2 * lineHeight, 0, 0, 2);
    const int titleWidth = textWidth(RenderFont::Title, "Hi");
    // The title centres over the song's width, which is inside the first column, rather than over
    // the 10000 laid out.
    EXPECT_EQ(drawn("Hi").rect.left(), (render.songWidth() - titleWidth) / 2);
    EXPECT_LT(drawn("Hi").rect.right(), 5000) << "the title stays in its column";
}

TEST_F(RenderTest, CentredWhenNarrowerThanTheWidth)
{
    options.centerNarrowSongs = 1;
    layout("Short", 10000);
    const int width = textWidth(RenderFont::Text, "Short");
    // With centring, songWidth is the width of the widest line, and the song is offset by half the
    // leftover width.
    EXPECT_EQ(render.songWidth(), width);
    EXPECT_EQ(drawn("Short").rect.left(), (10000 - width) / 2);
    options.centerNarrowSongs = 0;
    layout("Short", 10000);
    EXPECT_EQ(drawn("Short").rect.left(), 0);
}

TEST_F(RenderTest, HitTestsInDeviceUnits)
{
    // 144 dpi: one device unit is ten twips.
    const QString song = "[G]Hello see www.example.com/a%20b\n{pause: 2.5}\n[Am]Second";
    // At 144 dpi there are ten twips to a device unit, so recorded twip rectangles are divided by
    // 10 for chordAt, linkAt and pauseAt.
    QImage image = device(144);
    QSize size;
    options.centerNarrowSongs = 0;
    render.init(size, image, song, QString(), 1000, 0, 0, 0);
    render.setRecordDrawing(true);
    QPainter dc(&image);
    render.draw(dc, 1000, 0, 0);

    ASSERT_EQ(render.chordHits().size(), 2u);
    const QRect g = render.chordHits()[0].rect;
    // A point 20 twips inside G's rectangle, in device units.
    const std::optional<CChord> hit = render.chordAt(QPoint((g.left() + 20) / 10, (g.top() + 20) / 10));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->name, "G");
    EXPECT_FALSE(render.chordAt(QPoint(900, 5)).has_value());

    ASSERT_EQ(render.links().size(), 1u);
    const QRect link = render.links()[0].rect;
    const std::optional<LinkInfo> linkHit = render.linkAt(link.center() / 10);
    ASSERT_TRUE(linkHit.has_value());
    // The link's "%20" is decoded to a space in its target.
    EXPECT_EQ(linkHit->target, "www.example.com/a b");
    EXPECT_FALSE(render.linkAt(QPoint(1, 1)).has_value());

    const int firstLine = render.lines()[0].height;
    ASSERT_EQ(render.pauses().size(), 1u);
    EXPECT_FLOAT_EQ(render.pauses()[0].seconds, 2.5f);
    // The pause line adds no text and stands right after the first line, one text line high.
    EXPECT_EQ(render.pauses()[0].position, firstLine);
    EXPECT_EQ(render.pauses()[0].height, render.metrics().textLineHeight);
    EXPECT_TRUE(render.pauseAt((firstLine + 10) / 10).has_value());
    EXPECT_FALSE(render.pauseAt((firstLine - 20) / 10).has_value());

    // yOfTextOffset gives the device y where the line holding that offset ends. Offset -1 and the
    // last line's offsets both give the song's full height.
    EXPECT_EQ(render.yOfTextOffset(0), render.toDeviceY(firstLine));
    EXPECT_EQ(render.yOfTextOffset(int(song.indexOf("Second"))), size.height());
    EXPECT_EQ(render.yOfTextOffset(-1), size.height());
    EXPECT_EQ(render.toTwipsX(render.toDeviceX(1440)), 1440);
    EXPECT_EQ(render.toDeviceX(1440), 144);
}

TEST_F(RenderTest, SongChordsAndPageBreaks)
{
    layout("{define: Gx 0 3 2 0 0 0 3}\n{chord: Am}\nWords\n{new_page}\nMore");
    ASSERT_EQ(render.songChords().size(), 2u);
    EXPECT_EQ(render.songChords()[0].name, "Gx");
    // frets[0] reads 3, the number after the 0 that follows the name.
    EXPECT_EQ(render.songChords()[0].frets[0], 3);
    EXPECT_EQ(render.songChords()[1].name, "Am");
    const std::vector<LineInfo> &lines = render.lines();
    ASSERT_EQ(lines.size(), 3u);
    // The define and chord lines take no line, and the new_page line takes no height.
    EXPECT_EQ(lines[1].newPage, 1);
    EXPECT_EQ(lines[1].height, 0);
}

// Songs write their definitions as "{define G: ...}" or "{define: G ...}"
// with base-fret and frets words; [G] must find them by name.
TEST_F(RenderTest, SongDefinitionsInTheirKeywordFormsDrawTheirDiagrams)
{
    // "{define G: ...}" and "{chord: ...}" with base-fret and frets words both give song chords.
    // Each fret becomes fret + base-fret - 1: base-fret 2 turns 1 3 3 1 1 1 into 2 4 4 2 2 2.
    options.showChordDiagrams = 1;
    layout("{define G: base-fret 1 frets 3 2 0 0 0 3}\n{chord: F#m base-fret 2 frets 1 3 3 1 1 1}\n"
           "[G]One [F#m]two [Xyz]three");
    ASSERT_EQ(render.songChords().size(), 2u);
    EXPECT_EQ(render.songChords()[0].name, "G");
    EXPECT_EQ(render.songChords()[0].frets, (std::array<int, 6>{3, 2, 0, 0, 0, 3}));
    EXPECT_EQ(render.songChords()[1].name, "F#m");
    EXPECT_EQ(render.songChords()[1].frets, (std::array<int, 6>{2, 4, 4, 2, 2, 2}));
    QStringList hits;
    for (const CChord &hit : render.chordHits())
        hits << hit.name;
    // A hit is recorded only for a chord that has a diagram. Xyz has no definition anywhere.
    EXPECT_EQ(hits, (QStringList{"G", "F#m"})) << "drawn as diagrams; the unknown chord draws nothing";

    // A define for one instrument counts while that instrument is played.
    options.currentuser = "anna";
    // "guitarist" is not "guitar": the suffix must match a whole instrument or user name, so only
    // D (guitar) and E (the user anna) count.
    layout("{define-ukulele: C frets 0 0 0 3}\n{define-guitar: D frets x x 0 2 3 2}\n"
           "{define-anna: E frets 0 2 2 1 0 0}\n{define-guitarist: F frets 1 3 3 2 1 1}");
    QStringList names;
    for (const CChord &own : render.songChords())
        names << own.name;
    EXPECT_EQ(names, (QStringList{"D", "E"}));
}

// "{chord: Am}" only asks for the diagram: the chord database's fingering is
// drawn, not a fingering with every string silent.
TEST_F(RenderTest, ChordDirectiveWithoutFretsShowsTheDatabaseFingering)
{
    options.showChordDiagrams = 1;
    // The database fingering for Am, which every picture below is compared against pixel by pixel.
    chords.addOrReplace(parseChordDefinition(u"Am 0 x 0 2 2 1 0"));
    auto picture = [&](const QString &text) {
        QImage image = device(96, QSize(200, 150));
        QSize size;
        render.init(size, image, text, QString(), 200, 0, 0, 0);
        QPainter dc(&image);
        render.draw(dc, 200, 0, 0);
        return image;
    };
    const QImage fromDatabase = picture("[Am]Words");
    EXPECT_EQ(picture("{chord: Am}\n[Am]Words"), fromDatabase);
    EXPECT_NE(picture("{define: Am frets x 0 2 2 1 1}\n[Am]Words"), fromDatabase) << "a fingering of the song's own";
}

TEST_F(RenderTest, DiagramsKeepTheirRoomWhenTheChordIsUnknown)
{
    options.showChordDiagrams = 1;
    options.chordDiagramSizePercent = 100;
    layout("[Xyz]a[Qrs]b");
    // At 100 percent and scale 0 a diagram takes a chord row 1500 twips high. Each chord keeps at
    // least 1000 twips across plus a space, even with nothing drawn.
    EXPECT_EQ(render.metrics().chordRowHeight, 1500);
    const int step = drawn("b").rect.left() - drawn("a").rect.left();
    EXPECT_GE(step, 1000 + render.metrics().spaceWidth);
    EXPECT_TRUE(render.chordHits().empty()) << "nothing drawn for unknown chords";
}

TEST_F(RenderTest, DiagramsZoomWithTheText)
{
    // Auto-zoom and Zoom -/+ change the scale: diagrams must shrink and grow
    // with the words under them, or a zoomed song would be all diagrams.
    options.showChordDiagrams = 1;
    options.chordDiagramSizePercent = 100;
    layout("[Xyz]a[Qrs]b", 10000, -10);
    // Scale -10 halves the diagram: the row is 750 high and the step between chords at least 500
    // plus a space.
    EXPECT_EQ(render.metrics().chordRowHeight, 750);
    const int step = drawn("b").rect.left() - drawn("a").rect.left();
    EXPECT_GE(step, 500 + render.metrics().spaceWidth);
    EXPECT_LT(step, 1000);
}

TEST_F(RenderTest, ImagesFromTheSongFolderOnly)
{
    QImage picture(96, 48, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QDir().mkpath(options.sourcedir + "/folk");
    ASSERT_TRUE(picture.save(options.sourcedir + "/folk/pic.png"));
    ASSERT_TRUE(picture.save(home.filePath("outside.png")));

    QImage image = device(96);
    QSize size;
    render.init(size, image, "{image: src=\"pic.png\"}", "folk", 700, 0, 0, 0);
    ASSERT_EQ(render.lines().size(), 1u);
    ASSERT_TRUE(render.lines()[0].image);
    // A 96 by 48 pixel picture at 96 dpi is 1 by 0.5 inch, or 1440 by 720 twips.
    EXPECT_EQ(render.lines()[0].width, 1440);
    EXPECT_EQ(render.lines()[0].height, 720);

    // Scaled down to the width, keeping its proportions.
    render.init(size, image, "{image: src=\"pic.png\"}", "folk", 48, 0, 0, 0);
    ASSERT_EQ(render.lines().size(), 1u);
    EXPECT_EQ(render.lines()[0].width, 720);
    EXPECT_EQ(render.lines()[0].height, 360);

    // Names that step out of the song's folder, an absolute path elsewhere, a missing file and
    // hostile names all give no image. The lines after them are still laid out.
    QStringList names{"../../outside.png", home.filePath("outside.png"), "missing.png"};
    for (const HostileName &hostile : hostileNames())
        names << hostile.text() << hostile.text() + "/../../../outside.png";
    for (const QString &name : names) {
        render.init(size, image, "{image: src=\"" + name + "\"}\nText", "folk", 700, 0, 0, 0);
        ASSERT_FALSE(render.lines().empty()) << name.toStdString();
        for (const auto &line : render.lines())
            EXPECT_FALSE(line.image) << name.toStdString();
    }
}

TEST_F(RenderTest, DirectiveTests)
{
    struct Case
    {
        const char *line;
        const char *name;
        bool matches;
    };
    // isDirective allows leading white space and any letter case. The name must be followed by "}"
    // or ":" and the line must close. "sob" does not match "soblk", and an empty name matches any
    // line starting with "{". A name ending in ":" or "-" matches only that form.
    const Case cases[] = {
        {"{soc}", "soc", true},          {"  \t{SOC}", "soc", true},  {"{soc: x}", "soc", true},
        {"{socx}", "soc", false},        {"{soc", "soc", false},      {"{soblk: Verse}", "sob", false},
        {"{t: x}", "t:", true},          {"{title: x}", "t:", false}, {"{sot-guitar}", "sot-", true},
        {"x {soc}", "soc", false},       {"{anything", "", true},     {"text", "", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CRender::isDirective(c.line, c.name), c.matches) << c.line << " / " << c.name;

    options.instrument = "guitar";
    options.currentuser = "anna";
    // isDirectiveFor matches the suffix against the instrument or the current user. With "sot:" as
    // the name, "{sot-guitar:}" matches.
    EXPECT_TRUE(render.isDirectiveFor("{c-guitar: x}", "c"));
    EXPECT_TRUE(render.isDirectiveFor("{c-anna: x}", "c"));
    EXPECT_FALSE(render.isDirectiveFor("{c-ukulele: x}", "c"));
    EXPECT_TRUE(render.isDirectiveFor("{sot-guitar:}", "sot:"));

    EXPECT_TRUE(CRender::isLink("www.x", 5));
    EXPECT_FALSE(CRender::isLink("www", 3));
    EXPECT_TRUE(CRender::isLink("https://x", 9));
    EXPECT_TRUE(CRender::isLink("ftp://x", 7));
    EXPECT_FALSE(CRender::isLink("http", 4));
}

TEST_F(RenderTest, MeasuredWidthsMatchWhatIsDrawn)
{
    options.textfont.fgcolor = black;
    for (int dpi : {96, 300}) {
        const QString word = "Hello wonderful world";
        QImage image = device(dpi, QSize(800 * dpi / 96, 60 * dpi / 96));
        QSize size;
        options.centerNarrowSongs = 0;
        render.init(size, image, word, QString(), image.width(), 0, 0, 0);
        // Font sizes are kept in twips, so the text font is 200 at 96 and at 300 dpi alike.
        EXPECT_EQ(render.font(RenderFont::Text).pixelSize(), 200);
        QPainter dc(&image);
        render.draw(dc, image.width(), 0, 0);
        dc.end();
        int rightmost = -1;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (qGray(image.pixel(x, y)) < 128)
                    rightmost = std::max(rightmost, x);
        // The "d" ends within its side bearing of the measured width.
        EXPECT_NEAR(rightmost, size.width(), 2 * dpi / 96 + 1) << dpi << " dpi";
    }
}

TEST_F(RenderTest, RangesStartWithTheHighlightTheirFirstLineHad)
{
    // The song ends inside a highlight; drawing its start again must not.
    layout("plain\nsome {soh}marked");
    EXPECT_EQ(drawn("marked").backColour, int(options.highlightfont.bgcolor));
    QImage image = device(1440);
    QPainter dc(&image);
    render.drawLines(dc, 10000, true, true, 0, 1, 0, 0, 0);
    EXPECT_EQ(render.drawnTexts().back().text, "plain");
    EXPECT_EQ(render.drawnTexts().back().backColour, -1);
}

TEST_F(RenderTest, LayoutWithoutInitUsesScaleZero)
{
    QImage image = device(1440);
    QPainter dc(&image);
    // layout without an earlier init still sets the fonts at scale 0: the same 200 twips as init
    // gives.
    render.layout(dc, "[G]Hello", 10000, true, true);
    ASSERT_EQ(render.lines().size(), 1u);
    EXPECT_EQ(render.font(RenderFont::Text).pixelSize(), 200);
    EXPECT_GT(render.lines()[0].width, 0);
}

// Malformed input lays out, draws and ends: open brackets and braces, lone
// section ends, empty directives, a NUL character.
TEST_F(RenderTest, MalformedLinesLayOutAndEnd)
{
    // Open brackets and braces, lone section ends, empty directives and values, tabs and a chord
    // inside a comment.
    const char *const songs[] = {
        "[",           "[G",           "{",         "{soh",        "{c: open comment", "[[[]]]x",
        "{}",          "{eoc}\n{eot}", "{sog}\n||", "{sot}\n\n\n", "]}{[",             "{soh #}x{eoh}",
        "{image: src=}", "{define}",   "{pause:}",  "a\tb\t[C]",   "{c:[G]x}y",        "{sog}\n|",
    };
    for (const char *song : songs) {
        const QSize size = layout(QString::fromUtf8(song));
        EXPECT_GE(size.height(), 0) << song;
    }
    const QString withNul = QString("ab") + QChar(0) + "cd\nnext";
    layout(withNul);
    ASSERT_EQ(render.lines().size(), 2u);
    // "ab", NUL, "cd" and the line break make six characters, so the NUL does not end the text and
    // "next" starts at 6.
    EXPECT_EQ(render.lines()[1].textOffset, 6);
}

// Real songs written by others: every one lays out and draws, its lines
// within the song's text.
TEST_F(RenderTest, EveryCorpusSongLaysOut)
{
    QStringList files = filesBelow(QStringLiteral(MELVANE_CORPUS));
    // PDF files in the corpus hold no song text to lay out.
    files.removeIf([](const QString &file) { return file.endsWith(".pdf", Qt::CaseInsensitive); });
    if (files.isEmpty())
        GTEST_SKIP() << "no corpus";
    QImage image = device(96, QSize(700, 1));
    for (const QString &file : files) {
        CSong song(file, options);
        const QString text = song.getText();
        QSize size;
        render.init(size, image, text, QString(), 700, 0, 0, 0);
        QPainter dc(&image);
        render.draw(dc, 700, 0, 0);
        dc.end();
        int previous = 0;
        int height = 0;
        for (const LineInfo &line : render.lines()) {
            EXPECT_GE(line.textOffset, 0) << file.toStdString();
            EXPECT_LE(line.textOffset + line.textLength, text.size()) << file.toStdString();
            // Tab continuations go back to the lines they continue, a
            // recalled chorus to the chorus it shows again.
            if (!line.tab && line.recalledAt < 0) {
                // Offsets rise through the song except where a line goes back to earlier text.
                EXPECT_GE(line.textOffset, previous) << file.toStdString();
                previous = line.textOffset;
            }
            height += line.height;
        }
        // The height init reports equals the sum of the lines' heights in device units.
        EXPECT_EQ(size.height(), render.toDeviceY(height)) << file.toStdString();
    }
}

TEST_F(RenderTest, ShadedChorusOnScreenOnly)
{
    options.chorus = 2;
    const QString song = "{soc}\n[G]Singing\n{eoc}";
    for (bool printing : {false, true}) {
        render.setPrintMode(printing);
        QImage image = device(96, QSize(300, 60));
        QSize size;
        render.init(size, image, song, QString(), 300, 0, 0, 0);
        QPainter dc(&image);
        render.draw(dc, 300, 0, 0);
        dc.end();
        // Right of the chord name, in the chord row: only the shade is there.
        const QRgb pixel = image.pixel(size.width() - 2, 2);
        // On screen the chorus shade fills the row right of the chord name. When printing, the
        // page stays white there.
        EXPECT_EQ(pixel == QColor(Qt::white).rgb(), printing) << "printing " << printing;
    }
}

// A line of chords alone has no lyric row: its shade or bar covers that
// line only, not the next one (a darker band) or the line after the chorus.
TEST_F(RenderTest, ChorusMarksCoverTheirOwnLineOnly)
{
    options.textfont.fgcolor = black;
    // Four laid-out lines: a chord-only line, a line with lyrics, a chord-only line, and "After"
    // outside the chorus.
    const QString song = "{soc}\n[G] [C]\n[G]Sing along    \n[D] [G]\n{eoc}\nAfter";
    for (int style : {0, 2}) {
        options.chorus = style;
        QImage image = device(96, QSize(300, 120));
        QSize size;
        render.init(size, image, song, QString(), 300, 0, 0, 0);
        QPainter dc(&image);
        render.draw(dc, 300, 0, 0);
        dc.end();
        const std::vector<LineInfo> &lines = render.lines();
        ASSERT_EQ(lines.size(), 4u);
        // Bar: the bar's own column; shade: the right end, past every word.
        const int x = style == 0 ? 0 : size.width() - 1;
        // Converts a twip y to the device row of this 96 dpi image and reads the pixel in the
        // bar's or shade's column.
        auto pixelAt = [&](int twipsY) { return QColor(image.pixel(x, render.toDeviceY(twipsY))); };
        const int chordRow = render.metrics().chordRowHeight;
        const int secondTop = lines[0].height;
        const QColor mark = pixelAt(lines[0].height / 2);
        EXPECT_NE(mark, QColor(Qt::white)) << "style " << style;
        // The middle of the second line's chord row has the same colour as the first line's mark,
        // so the marks do not overlap into a darker band.
        EXPECT_EQ(pixelAt(secondTop + chordRow / 2), mark) << "style " << style << ": one mark, not two";
        // 30 twips above the bottom of the lyric line, still inside its mark.
        EXPECT_EQ(pixelAt(secondTop + lines[1].height - 30), mark) << "style " << style;
        const int afterTop = secondTop + lines[1].height + lines[2].height;
        EXPECT_EQ(pixelAt(afterTop + lines[3].height / 2), QColor(Qt::white)) << "style " << style << ": after the chorus";
    }
}

TEST_F(RenderTest, SettingColoursReachThePaintAsRedGreenBlue)
{
    // #ff0000 is red on the page, whatever order the settings keep it in.
    QImage image = device(96, QSize(200, 40));
    QSize size;
    render.init(size, image, "{soh #ff0000}word{eoh}", QString(), 200, 0, 0, 0);
    QPainter dc(&image);
    render.draw(dc, 200, 0, 0);
    dc.end();
    // The highlight fills from the line's top-left corner, so pixel 0, 0 holds its back colour.
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(255, 0, 0));
}
