#include "render/RenderFixture.h"

TEST_F(RenderTest, ChordsStandOverTheirWords)
{
    layout("[G]Hello [C]world");
    const DrawnText g = drawn("G");
    const DrawnText c = drawn("C");
    const DrawnText hello = drawn("Hello");
    const DrawnText world = drawn("world");
    EXPECT_EQ(g.rect.left(), hello.rect.left());
    EXPECT_EQ(c.rect.left(), world.rect.left());
    EXPECT_LT(g.rect.top(), hello.rect.top());
    EXPECT_EQ(hello.rect.top(), render.metrics().chordRowHeight);
    ASSERT_EQ(render.lines().size(), 1u);
    EXPECT_EQ(render.lines()[0].height, render.metrics().chordRowHeight + render.metrics().textLineHeight);
}
