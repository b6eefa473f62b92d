// The directives of files written for other ChordPro programs: meta data,
// labelled sections, chorus recalls, column breaks, notation blocks,
// negated selectors and the transpose directive.

#include "render/RenderFixture.h"

namespace {

struct ShownLine
{
    QString text;
    RenderFont font;
};

} // namespace

// Songs from other programs carry their title and credits as
// "{meta: title X}": the title block stayed empty.
TEST_F(RenderTest, MetaDirectivesFillTheTitleBlock)
{
    const struct {
        const char *text;
        QList<ShownLine> shown;
    } cases[] = {
        {"{meta: title Abbey Reel}\n{meta: artist Traditional}\n{meta: x_source tunearch}",
         {{"Abbey Reel", RenderFont::Title}, {"Traditional", RenderFont::Subtitle}}},
        {"{title: Plain}\n{meta: title Meta}\n{meta: subtitle Sub}", {{"Plain", RenderFont::Title}, {"Sub", RenderFont::Subtitle}}},
        {"{artist: Band}\n{meta: artist Other}", {{"Band", RenderFont::Subtitle}}},
        {"{composer: Bach}\n{meta: lyricist: Anon}", {{"Music: ", RenderFont::Subtitle}, {"Bach", RenderFont::Subtitle},
                                                     {"Words: ", RenderFont::Subtitle}, {"Anon", RenderFont::Subtitle}}},
        {"{meta: copyright 1999 Me}", {{"\u00A9 ", RenderFont::Subtitle}, {"1999 Me", RenderFont::Subtitle}}},
        {"{meta: key G}{meta: tempo 90}{meta: time 3/4}", {}},
        {"{meta: capo 2}", {{"capo 2", RenderFont::Comment}}},
        {"{capo: 3}\n{meta: capo 2}", {{"capo: 3", RenderFont::Comment}}},
    };
    for (const auto &c : cases) {
        layout(QString::fromUtf8(c.text));
        QList<ShownLine> shown;
        for (const DrawnText &piece : render.drawnTexts())
            shown.append({piece.text, piece.font});
        ASSERT_EQ(shown.size(), c.shown.size()) << c.text << ": " << drawnTexts().join('|').toStdString();
        for (qsizetype i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].text, c.shown[i].text) << c.text;
            EXPECT_EQ(shown[i].font, c.shown[i].font) << c.text;
        }
    }
    layout("{meta: title Abbey Reel}\n{meta: artist Traditional}");
    ASSERT_EQ(render.lines().size(), 2u);
    EXPECT_EQ(render.lines()[0].title, 1);
    EXPECT_EQ(render.lines()[1].subtitle, 1);
}

// Verses, labelled sections and chorus recalls from other programs showed
// no labels, and {chorus} showed nothing at all.
TEST_F(RenderTest, SectionsShowTheirLabelsAndChorusRecalls)
{
    const struct {
        const char *text;
        const char *shown;   // the drawn pieces, joined by "|"
        QList<int> chorus;   // each line's chorus flag
    } cases[] = {
        {"{start_of_verse}\nLa\n{end_of_verse}", "La", {0}},
        {"{sov}\nLa\n{eov}", "La", {0}},
        {"{start_of_verse: Verse 2}\nLa\n{end_of_verse}", "Verse 2|La", {0, 0}},
        {"{sov: Verse 2 }\nLa\n{eov}", "Verse 2|La", {0, 0}},
        {"{start_of_verse: }\nLa", "La", {0}},
        {"{start_of_part: Coda}\nLa\n{end_of_part}", "Coda|La", {0, 0}},
        {"{soc: Refrain}\nLa\n{eoc}", "Refrain|La", {0, 1}},
        {"{start_of_bridge: Bridge}\nLa\n{end_of_bridge}", "Bridge|La", {0, 1}},
        {"{start_of_tab: Intro}\ne|--0--|\n{end_of_tab}", "Intro|e|--0--|", {0, 0}},
        {"{start_of_verse label=\"Verse 1\"}\nLa", "Verse 1|La", {0, 0}},
        {"{start_of_verse label='Verse 1' x=\"1\"}\nLa", "Verse 1|La", {0, 0}},
        {"{start_of_verse verse 2}\nLa", "La", {0}},
        {"{start_of_verse label=\"<img src='a.jpg'/>\"}\nLa", "La", {0}},
        // A grid's argument is its shape.
        {"{start_of_grid: 1+4x2+4}\n| G . |\n{end_of_grid}", "||G|.||", {0}},
        {"{chorus}", "Chorus", {0}},
        {"{chorus: Refrain}", "Refrain", {0}},
        {"{soc}\nOne\nTwo\n{eoc}\nVerse\n{chorus}", "One|Two|Verse|One|Two", {1, 1, 0, 1, 1}},
        {"{soc}\nOne\n{eoc}\n{chorus: Last time}", "One|Last time|One", {1, 0, 1}},
        // The most recent chorus is the one shown again.
        {"{soc}\nOne\n{eoc}\n{soc}\nTwo\n{eoc}\n{chorus}", "One|Two|Two", {1, 1, 1}},
        // A recall inside a chorus does not recall itself.
        {"{soc}\nOne\n{eoc}\n{soc}\nTwo\n{chorus}\n{eoc}\n{chorus}", "One|Two|One|Two", {1, 1, 1, 1}},
        {"{soc}\nOpen\n{chorus}", "Open|Chorus", {1, 0}},
    };
    for (const auto &c : cases) {
        layout(QString::fromUtf8(c.text));
        EXPECT_EQ(drawnTexts().join(u'|'), QString::fromUtf8(c.shown)) << c.text;
        QList<int> chorus;
        for (const LineInfo &line : render.lines())
            chorus << line.chorus;
        EXPECT_EQ(chorus, c.chorus) << c.text;
    }
    layout("{sov: Verse 1}\nLa");
    EXPECT_EQ(drawn("Verse 1").font, RenderFont::Comment);
}

// A recalled chorus stands where {chorus} is: finding text after it must
// not scroll as though the recalled lines stood before.
TEST_F(RenderTest, RecalledChorusCountsWhereItIsRecalled)
{
    const QString text = QStringLiteral("{soc}\nOne\n{eoc}\nVerse\n{chorus}\nEnd");
    layout(text);
    const std::vector<LineInfo> &lines = render.lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2].textOffset, text.indexOf("One"));
    EXPECT_EQ(lines[2].recalledAt, text.indexOf("{chorus}"));
    EXPECT_EQ(render.yOfTextOffset(int(text.indexOf("Verse"))), lines[0].height + lines[1].height);
    EXPECT_EQ(render.yOfTextOffset(int(text.indexOf("End"))),
              lines[0].height + lines[1].height + lines[2].height + lines[3].height);
}

// {column_break} and {colb} were skipped: the second column started
// wherever the height ran out. Page breaks are kept for paper only.
TEST_F(RenderTest, ColumnBreaksStartTheNextColumn)
{
    const struct {
        const char *text;
        int columnBreaks;
        int pageBreaks;
    } cases[] = {
        {"one\n{column_break}\ntwo", 1, 0},
        {"one\n{colb}\ntwo", 1, 0},
        {"one\n{new_page}\ntwo", 0, 1},
        {"one\n{np}\ntwo", 0, 1},
        {"one\n{new_physical_page}\ntwo", 0, 1},
        {"one\n{npp}\ntwo", 0, 1},
        {"one\n{colbreak}\ntwo", 0, 0},
    };
    for (const auto &c : cases) {
        layout(QString::fromUtf8(c.text));
        int columnBreaks = 0;
        int pageBreaks = 0;
        for (const LineInfo &line : render.lines()) {
            columnBreaks += line.columnBreak;
            pageBreaks += line.newPage;
            if (line.columnBreak || line.newPage) {
                EXPECT_EQ(line.height, 0) << c.text;
            }
        }
        EXPECT_EQ(columnBreaks, c.columnBreaks) << c.text;
        EXPECT_EQ(pageBreaks, c.pageBreaks) << c.text;
        EXPECT_EQ(render.columnsNeeded(10 * render.metrics().textLineHeight), 1 + c.columnBreaks) << c.text;
    }

    layout("one\ntwo\n{colb}\nthree\nfour\nfive");
    const int lineHeight = render.metrics().textLineHeight;
    QImage image = device(1440);
    QPainter dc(&image);
    render.drawColumns(dc, 3000, 10 * lineHeight, 0, 0, 2);
    EXPECT_EQ(drawn("two").rect.topLeft(), QPoint(0, lineHeight));
    EXPECT_EQ(drawn("three").rect.topLeft(), QPoint(3000, 0));
    EXPECT_EQ(drawn("five").rect.topLeft(), QPoint(3000, 2 * lineHeight));
    // Without room for a second column the break changes nothing.
    layout("one\n{colb}\ntwo", render.songWidth() + 10);
    EXPECT_EQ(render.columnsNeeded(10 * lineHeight), 1);
}

// ABC chords such as [D3B3] and "G" were drawn as chord names over lyrics
// (and transposed); a block of another notation is its own text.
TEST_F(RenderTest, NotationBlocksShowTheirTextInTheTabFont)
{
    const struct {
        const char *text;
        const char *shown; // the drawn pieces, joined by "|"
    } cases[] = {
        {"{start_of_abc}\nX:1\n[D3B3] \"G\"GAB|\n{end_of_abc}\n[G]La", "X:1|[D3B3] \"G\"GAB||G|La"},
        {"{start_of_ly}\n\\relative { c'4 }\n{end_of_ly}", "\\relative { c'4 }"},
        {"{start_of_svg}\n<svg>#1</svg>\n{end_of_svg}", "<svg>#1</svg>"},
        {"{start_of_textblock: x}\n# kept\n{c: kept}\n{end_of_textblock}", "# kept|{c: kept}"},
        {"{START_OF_ABC width=\"700\"}\nK:G\n{end_of_abc}", "K:G"},
        // Never closed: the block runs to the end.
        {"{start_of_abc}\nK:G\n[G]x", "K:G|[G]x"},
        // Closed on the text's last line.
        {"{start_of_abc}\nK:G\n{end_of_abc}", "K:G"},
    };
    for (const auto &c : cases) {
        layout(QString::fromUtf8(c.text));
        EXPECT_EQ(drawnTexts().join(u'|'), QString::fromUtf8(c.shown)) << c.text;
    }

    render.setTargetKey(2);
    layout("{start_of_abc}\n[D3B3] \"G\"GAB|\n{end_of_abc}\n[G]La");
    EXPECT_EQ(drawn("[D3B3] \"G\"GAB|").font, RenderFont::Tab);
    EXPECT_EQ(render.lines()[0].tab, 1);
    ASSERT_EQ(render.chordHits().size(), 1u) << "only the lyrics' chord";
    EXPECT_EQ(render.chordHits()[0].name, "A");
}

// "{c-!guitar: ...}" was dropped for every instrument, and a transpose
// directive of the song changed no chord.
TEST_F(RenderTest, NegatedSelectorsXDirectivesAndTranspose)
{
    options.currentuser = QStringLiteral("anna");
    const struct {
        const char *instrument;
        const char *text;
        const char *shown;
    } cases[] = {
        {"guitar", "{c-!guitar: not guitar}\n{c-!ukulele: not ukulele}", "not ukulele"},
        {"ukulele", "{c-!guitar: not guitar}\n{c-!ukulele: not ukulele}", "not guitar"},
        {"guitar", "{comment-!Anna: not anna}\n{c-!bob: not bob}", "not bob"},
        {"guitar", "La {c-!guitar: hidden}{c-!piano: shown}", "La| |shown"},
        {"guitar", "{sot-!guitar}\ne|--|\n{eot}\n{sot-!piano}\nB|--|\n{eot}", "B|--|"},
        {"guitar", "{x_source: tunearch}\n{meta: x_genre Irish}\nLa{x_note: hidden}", "La"},
    };
    for (const auto &c : cases) {
        options.instrument = QString::fromUtf8(c.instrument);
        layout(QString::fromUtf8(c.text));
        EXPECT_EQ(drawnTexts().join(u'|'), QString::fromUtf8(c.shown)) << c.instrument << ": " << c.text;
    }
    options.instrument = QStringLiteral("guitar");

    const QString song = QStringLiteral("[C]a\n{transpose: 2}\n[C]b\n{sog}\n| C . |\n{eog}\n{transpose -1}\n[C]c\n"
                                        "{transpose}\n[C]d\n{soc}\n[C]e\n{eoc}\n{transpose +2}\n{chorus}");
    const auto chordNames = [&] {
        QStringList names;
        for (const CChord &chord : render.chordHits())
            names << chord.name;
        return names;
    };
    layout(song);
    EXPECT_EQ(chordNames(), (QStringList{"C", "D", "D", "B", "C", "C", "D"}));
    // On top of the view's transposition.
    render.setOriginalKey(0);
    render.setTargetKey(1);
    layout(song);
    EXPECT_EQ(chordNames(), (QStringList{"Db", "Eb", "Eb", "C", "Db", "Db", "Eb"}));
    EXPECT_EQ(render.getTransposition(), 1) << "the view's own";
}

// Files of other programs were listed under a raw directive line such as
// "{meta: title X}" and showed it in their title block.
TEST_F(RenderTest, NoCorpusSongIsTitledByADirective)
{
    QStringList files = filesBelow(QStringLiteral(MELVANE_CORPUS));
    files.removeIf([](const QString &file) { return file.endsWith(".pdf", Qt::CaseInsensitive); });
    if (files.isEmpty())
        GTEST_SKIP() << "no corpus";
    options.sourcedir = QStringLiteral(MELVANE_CORPUS);
    int metaTitles = 0;
    for (const QString &file : files) {
        const CSong song(file, options);
        const QString title = song.getTitle();
        EXPECT_FALSE(title.isEmpty()) << file.toStdString();
        EXPECT_FALSE(title.startsWith(u'{')) << file.toStdString() << ": " << title.toStdString();
        layout(song.getText(), 10000);
        for (const DrawnText &piece : render.drawnTexts()) {
            if (piece.font == RenderFont::Title || piece.font == RenderFont::Subtitle) {
                EXPECT_FALSE(piece.text.trimmed().startsWith(u'{')) << file.toStdString();
            }
        }
        metaTitles += song.getText().contains(QStringLiteral("{meta: title"));
    }
    EXPECT_GE(metaTitles, 500) << "the corpus's songs titled only in meta directives are in it";
}
