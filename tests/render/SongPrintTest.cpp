/*
 * Checks how songs are laid out and printed: margins, page and column breaks, fitting lines into a
 * page height, automatic zoom, chord diagram placement, which chords are shown, drawing a single
 * page, multi-song print jobs, playlist keys and black-and-white output. The fixture lays text out
 * on the shared render in print mode and then builds a CSongPrint over that render. The tests call
 * pageCount before place or printPage. For several songs, CPrintJob::begin counts the pages of all
 * songs, and printPage then draws any one page, which may need a song to be laid out again.
 */
#include "render/SongPrint.h"

#include "RenderFixture.h"
#include "render/PrintJob.h"
#include "song/Song.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// A device of 1440 dpi: device units are twips.
class SongPrintTest : public RenderTest
{
protected:
    // Members initialise in declaration order, so page exists before dc is constructed to paint on
    // it.
    SongPrintTest() : page(device(1440)), dc(&page) {}

    // Lays `text` out for print `width` wide and makes its printer.
    CSongPrint &print(const QString &text, int width = 10000, int scale = 0)
    {
        // The text is kept so that relayout can lay the same song out again at another zoom step
        // without building a new printer.
        m_text = text;
        // Print mode is set before layout so the lines are measured for print.
        render.setPrintMode(true);
        relayout(width, scale);
        // This replaces the previous printer, so a reference returned by an earlier call refers to
        // a destroyed object.
        printer = std::make_unique<CSongPrint>(render, options, instruments, chords, text);
        return *printer;
    }

    void relayout(int width, int scale)
    {
        QSize size;
        // fitForPrint also calls relayout as its callback, passing each zoom step it tries as the
        // scale.
        render.init(size, page, m_text, QString(), width, scale, 0, 0);
    }

    static QString verses(int count)
    {
        // The result has a title line plus count lines with two chords each, so verses(60) is 61
        // lines.
        QString text = QStringLiteral("{title: Long}\n");
        for (int i = 0; i < count; ++i)
            text += QStringLiteral("[C]Line number %1 of the [G]song\n").arg(i);
        return text;
    }

    QImage page;
    QPainter dc;
    std::unique_ptr<CSongPrint> printer;
    QString m_text;
};

TEST(PrintAreaTest, MarginsArePercentOfThePrintableArea)
{
    struct Case {
        int left, right, top, bottom;
        QRect printable;
        PrintArea expected;
    };
    // In the first case, 10% of 4800 is 480 and 10% of 6000 is 600, leaving 4800-960=3840 by
    // 6000-1200=4800. In the second, right 5% is 240, so the width is 4800-480-240=4080 and the
    // height is 6000-300-300=5400. At 50% per side no area is left.
    const Case cases[] = {
        {10, 10, 10, 10, QRect(0, 0, 4800, 6000), {480, 600, 3840, 4800}},
        {10, 5, 5, 5, QRect(0, 0, 4800, 6000), {480, 300, 4080, 5400}},
        {0, 0, 0, 0, QRect(0, 0, 4800, 6000), {0, 0, 4800, 6000}},
        {50, 50, 50, 50, QRect(0, 0, 4800, 6000), {2400, 3000, 0, 0}},
    };
    for (const Case &c : cases) {
        COptions options;
        options.leftmargin = c.left;
        options.rightmargin = c.right;
        options.topmargin = c.top;
        options.bottommargin = c.bottom;
        const PrintArea area = printArea(options, c.printable);
        // Comparing the fields as lists reports all four values in a single failure message.
        EXPECT_EQ((QList<int>{area.left, area.top, area.width, area.height}),
                  (QList<int>{c.expected.left, c.expected.top, c.expected.width, c.expected.height}))
            << c.left << " " << c.right;
    }
}

TEST_F(SongPrintTest, NewPageStartsAPageOrAColumn)
{
    CSongPrint &song = print(QStringLiteral("{title: Two}\nWords\n{new_page}\nMore"));
    EXPECT_EQ(song.pageCount(dc, 10000, 14000), 2);
    // When the second argument is true, as in the column tests, the break puts the last placement
    // in part 1 at y 0.
    const std::vector<CSongPrint::Placement> columns = song.place(14000, true);
    ASSERT_FALSE(columns.empty());
    EXPECT_EQ(columns.back().part, 1);
    EXPECT_EQ(columns.back().y, 0);
    // A song that starts with a page break gets no empty first page.
    EXPECT_EQ(print(QStringLiteral("{new_page}\nWords")).pageCount(dc, 10000, 14000), 1);
    // Empty text yields zero pages, which a job uses to skip such songs.
    EXPECT_EQ(print(QString()).pageCount(dc, 10000, 14000), 0);
}

TEST_F(SongPrintTest, LinesThatDoNotFitGoToTheNextPage)
{
    CSongPrint &song = print(verses(60));
    // The last line's height is taken as a unit, so a page holds about 20 lines and 61 lines need
    // at least 3 pages.
    const int lineHeight = render.lines().back().height;
    const int pageHeight = lineHeight * 20;
    const int pages = song.pageCount(dc, 10000, pageHeight);
    EXPECT_GE(pages, 3);
    // The summed height of every placement's lines must end at or above the page bottom.
    for (const CSongPrint::Placement &item : song.place(pageHeight, false)) {
        int height = 0;
        for (int i = item.firstLine; i < item.endLine; ++i)
            height += render.lines()[i].height;
        EXPECT_LE(item.y + height, pageHeight) << item.firstLine;
    }
}

TEST_F(SongPrintTest, AutoZoomShrinksALongSongOntoOnePageAndNeverEnlargesAShortOne)
{
    const int width = 10000;
    const int height = 14000;
    CSongPrint &longSong = print(verses(120), width);
    ASSERT_GT(longSong.pageCount(dc, width, height), 1);
    // fitForPrint relays the song out through the callback at each step it tries and returns the
    // page count. A negative fitted step means the text was shrunk.
    EXPECT_EQ(longSong.fitForPrint(dc, width, height, [&](int step) { relayout(width, step); }), 1);
    EXPECT_LT(longSong.fittedZoomStep(), 0);
    EXPECT_EQ(longSong.pageCount(dc, width, height), 1);

    options.printMultiColumns = 1;
    // With multiple columns, fitForPrint returns the number of columns instead, and the last
    // placement's part must be columns-1.
    CSongPrint &inColumns = print(verses(120), width);
    const int columns = inColumns.fitForPrint(dc, width, height, [&](int step) { relayout(width, step); });
    EXPECT_GT(columns, 1);
    EXPECT_EQ(inColumns.place(height, true).back().part, columns - 1);

    options.printMultiColumns = 0;
    CSongPrint &shortSong = print(verses(3), width);
    shortSong.fitForPrint(dc, width, height, [&](int step) { relayout(width, step); });
    // A song that already fits keeps step 0, so zoom never enlarges it.
    EXPECT_EQ(shortSong.fittedZoomStep(), 0);
}

TEST_F(SongPrintTest, ChordsAtTopComeBetweenTheTitleBlockAndTheFirstVerse)
{
    options.printchordsAtTop = 1;
    options.printlocalchords = 1;
    CSongPrint &song = print(QStringLiteral("{title: Song}\n{subtitle: Sub}\n{define: Gx 0 3 2 0 0 0 3}\n[Gx]Verse"));
    // The title and subtitle make up the two title-block lines.
    EXPECT_EQ(song.titleBlockLines(), 2);
    ASSERT_EQ(song.chordsToShow().size(), 1u);
    song.pageCount(dc, 10000, 14000);
    const std::vector<CSongPrint::Placement> placed = song.place(14000, false);
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ((QList<int>{placed[0].firstLine, placed[0].endLine, placed[0].diagramRow}), (QList<int>{0, 2, -1}));
    EXPECT_EQ(placed[1].diagramRow, 0);
    EXPECT_EQ(placed[1].y, render.lines()[0].height + render.lines()[1].height);
    EXPECT_EQ(placed[2].firstLine, 2);
    EXPECT_GT(placed[2].y, placed[1].y);

    options.printchordsAtTop = 0;
    // m_text still holds the previous song. With chords-at-top off, the diagram row comes last.
    CSongPrint &after = print(m_text);
    after.pageCount(dc, 10000, 14000);
    EXPECT_EQ(after.place(14000, false).back().diagramRow, 0);
}

TEST_F(SongPrintTest, OwnDefinitionsReplaceDatabaseChordsOfTheSameName)
{
    options.printlocalchords = 0;
    options.printallchords = 0;
    // With local and all-chords printing both off, no diagrams are shown even for a defined chord.
    EXPECT_TRUE(print(QStringLiteral("{define: Gx 0 3 2 0 0 0 3}\n[Gx]Verse")).chordsToShow().empty());
    options.printlocalchords = 1;
    const std::vector<CChord> shown =
        print(QStringLiteral("{define: Gx 0 3 2 0 0 0 3}\n{define: gx 0 5 5 5 5 5 5}\n[Gx]Verse")).chordsToShow();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].frets[0], 5);
}

TEST_F(SongPrintTest, PrintedPagesDrawOnlyTheirLines)
{
    CSongPrint &song = print(QStringLiteral("{title: Two}\nFirst words\n{new_page}\nSecond words"));
    ASSERT_EQ(song.pageCount(dc, 10000, 14000), 2);
    // Recording makes drawnTexts list every text the render draws from here on.
    render.setRecordDrawing(true);
    // Page numbers are 1-based, so this draws the part after the page break.
    song.printPage(dc, 10000, 14000, 2);
    const QString drawn = drawnTexts().join(u' ');
    EXPECT_TRUE(drawn.contains(QStringLiteral("Second"))) << drawn.toStdString();
    EXPECT_FALSE(drawn.contains(QStringLiteral("First"))) << drawn.toStdString();
}

TEST_F(SongPrintTest, AJobStartsEverySongOnANewPageAndSkipsSongsWithoutPages)
{
    CSong twoPages(options);
    twoPages.setText(QStringLiteral("{title: Two}\nWords\n{new_page}\nMore"));
    CSong onePage(options);
    onePage.setText(QStringLiteral("{title: One}\nWords"));
    CSong empty(options);
    CPrintJob job(options, instruments, chords);
    QImage paper = device(1440, QSize(4800, 6000));
    QPainter on(&paper);
    // The total is 2 + 0 + 1 pages. songOfPage maps each 1-based page to its song and returns
    // nullptr past the last page.
    EXPECT_EQ(job.begin(on, {{&twoPages}, {&empty}, {&onePage}}), 3);
    EXPECT_EQ((QList<const CSong *>{job.songOfPage(1), job.songOfPage(2), job.songOfPage(3), job.songOfPage(4)}),
              (QList<const CSong *>{&twoPages, &twoPages, &onePage, nullptr}));
    // The fixture's margins take 480 on the left and 240 on the right of this 4800-wide paper.
    EXPECT_EQ(job.area().width, 4800 - 480 - 240);

    options.printMultiColumns = 1;
    // In columns, the two-page song fits on one page, so the job has 1 + 1 pages.
    EXPECT_EQ(job.begin(on, {{&twoPages}, {&onePage}}), 2) << "the page break starts a column";
}

// A job lays every song out with one render: nothing of one song (its key,
// its chords, its sizes, its instrument) may show in the next, and a page
// printed from the layout that counted the pages looks as one laid out anew.
TEST_F(SongPrintTest, EverySongOfAJobPrintsAsItPrintsAlone)
{
    options.printallchords = 1;
    // Instrument definitions are loaded from the tool's directory so that {instrument: Ukulele_C}
    // can be resolved.
    instruments.load(QFileInfo(QStringLiteral(MELVANE_TOOL)).absolutePath());
    CSong first(options);
    first.setText(QStringLiteral("{title: First}\n{key: G}\n{instrument: Ukulele_C}\n{textsize: 30}\n"
                                 "{define: Gx base-fret 3 frets 1 3 3 2 1 1}\n[G]One [Gx]two [D]three\n"));
    CSong second(options);
    second.setText(QStringLiteral("{title: Second}\n[C]Four [Am]five\n{new_page}\n[F]Six [G]seven\n"));
    const auto pageOf = [&](CPrintJob &job, int page) {
        QImage paper = device(300, QSize(2480, 3508));
        QPainter on(&paper);
        job.printPage(on, page);
        return paper;
    };
    QImage sizing = device(300, QSize(2480, 3508));
    QPainter measure(&sizing);
    CPrintJob alone(options, instruments, chords);
    ASSERT_EQ(alone.begin(measure, {{&second}}), 2);
    // The last page is printed first, while the layout made by begin is still current, and page 1
    // afterwards.
    const QImage aloneLast = pageOf(alone, 2);
    const QImage aloneFirst = pageOf(alone, 1);

    CPrintJob job(options, instruments, chords);
    // The first song is printed transposed to A, with its own size, instrument and chord
    // definitions, to test that none of these leak into the second song.
    ASSERT_EQ(job.begin(measure, {printSongInKey(first, QStringLiteral("A")), {&second}}), 3);
    // Page 3 is printed straight after begin, from the layout of the last song counted.
    EXPECT_TRUE(pageOf(job, 3) == aloneLast) << "printed from the layout that counted the pages";
    EXPECT_FALSE(pageOf(job, 1) == aloneFirst);
    // Printing page 1 laid out the first song, so page 2 must lay the second song out afresh and
    // match its standalone output.
    EXPECT_TRUE(pageOf(job, 2) == aloneFirst) << "laid out again after the first song";
    EXPECT_TRUE(pageOf(job, 3) == aloneLast);
}

TEST_F(SongPrintTest, PlaylistEntriesPrintInTheirKeys)
{
    CSong song(options);
    song.setText(QStringLiteral("{title: Keys}\n{key: G}\n[G]One [D]two [Em]three [C]four\n"));
    struct Case {
        const char *key;
        QStringList chords;
    };
    // G to A raises every chord a whole step: G→A, D→E, Em→F#m, C→D. An empty key or the unknown
    // key X leaves the chords unchanged.
    const Case cases[] = {
        {"A", {"A", "E", "F#m", "D"}},
        {"Bb", {"Bb", "F", "Gm", "Eb"}},
        {"E", {"E", "B", "C#m", "A"}},
        {"", {"G", "D", "Em", "C"}},
        {"X", {"G", "D", "Em", "C"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        const PrintSong printed = printSongInKey(song, QString::fromLatin1(c.key));
        EXPECT_EQ(printed.song, &song);
        EXPECT_EQ(printed.key, QString::fromLatin1(c.key));
        // The key is set on the render before print lays the song out, so the layout uses it.
        setPrintKey(render, printed);
        CSongPrint &page = print(song.getText());
        render.setRecordDrawing(true);
        // Only texts drawn after this index belong to this case's page.
        const size_t before = render.drawnTexts().size();
        page.printPage(dc, 10000, 14000, 1);
        QStringList chords;
        for (size_t i = before; i < render.drawnTexts().size(); ++i) {
            if (render.drawnTexts()[i].font == RenderFont::Chord)
                chords << render.drawnTexts()[i].text.trimmed();
        }
        EXPECT_EQ(chords, c.chords);
    }
}

TEST_F(SongPrintTest, BlackAndWhitePrintsAllTextBlackOnNoBackground)
{
    // Each font gets a distinct non-black colour, and comments also get a background, so
    // black-and-white mode has something to remove.
    options.textfont.fgcolor = 0x0000FF;
    options.chordfont.fgcolor = 0x00FF00;
    options.commentfont.fgcolor = 0xFF0000;
    options.commentfont.bgcolor = 0xC0C0C0;
    const QString text = QStringLiteral("{title: Colours}\n{comment: Quietly}\n[Am]Words\n");
    for (const bool blackWhite : {false, true}) {
        SCOPED_TRACE(blackWhite);
        options.printBlackWhite = blackWhite ? 1 : 0;
        CSongPrint &page = print(text);
        render.setRecordDrawing(true);
        const size_t before = render.drawnTexts().size();
        page.printPage(dc, 10000, 14000, 1);
        bool coloured = false;
        for (size_t i = before; i < render.drawnTexts().size(); ++i) {
            const DrawnText &drawn = render.drawnTexts()[i];
            if (blackWhite) {
                // In black-and-white every text must be drawn with colour 0 and background -1.
                EXPECT_EQ(drawn.colour, 0u) << drawn.text.toStdString();
                EXPECT_EQ(drawn.backColour, -1) << drawn.text.toStdString();
            }
            coloured = coloured || drawn.colour != 0;
        }
        // In colour mode at least one text must keep a non-zero colour.
        EXPECT_EQ(coloured, !blackWhite);
    }
}

} // namespace
