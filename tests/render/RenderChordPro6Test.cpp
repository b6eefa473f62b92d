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
