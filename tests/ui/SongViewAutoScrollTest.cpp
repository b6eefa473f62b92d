/*
 * Tests the song view's auto-scroll using the fixture's clock value now and its runAutoScroll
 * helper, which is called with a number of milliseconds. The expected positions come from giving a
 * song a playing time that scrolls it at 10 pixels a second, so seconds map to simple pixel
 * counts. The tests expect scrolling to follow elapsed time rather than the number of ticks, to
 * carry on from a position set by hand, to stop at the end, to stop once at each pause directive
 * for its seconds, and to stop on Stop or on a new song.
 */
#include "render/Render.h"
#include "ui/SongViewFixture.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace {

// A playing time that makes the laid-out song scroll at 10 pixels a second.
void setTenPixelsPerSecond(CSong &song, const CSongCanvas &canvas)
{
    // Seconds = height / 10, rounded; for example, a 2400-pixel song gets 240 seconds, so the
    // whole height passes at 10 pixels a second. The rounding leaves the speed slightly off, which
    // is why the checks below allow a small tolerance.
    song.setDuration(static_cast<int>(std::lround(canvas.songHeight() / 10.0)));
}

} // namespace

TEST_F(SongViewTest, AutoScrollKeepsToThePlayingTime)
{
    auto song = writeSong(QStringLiteral("long.cho"), longSongText(150));
    view().setSong(song.get());
    // Taller than 2000 pixels, so 60 seconds of scrolling (600 pixels) stays clear of the end.
    ASSERT_GT(canvas().songHeight(), 2000);
    setTenPixelsPerSecond(*song, canvas());
    // The layout count is taken after setup, so any later layout shows up as a difference.
    const int layouts = canvas().layoutCount();

    view().startAutoScroll();
    EXPECT_TRUE(view().isAutoScrolling());
    for (int second = 0; second < 60; ++second) {
        runAutoScroll(1000);
        // The viewport is painted after every second, so painting is mixed in with the scrolling.
        canvas().viewport()->grab();   // painting on the way
    }
    // 60 s × 10 px/s = 600 pixels, with a 1% tolerance for the rounded duration.
    EXPECT_NEAR(canvas().scrollPosition(), 600, 6);
    EXPECT_EQ(canvas().layoutCount(), layouts) << "auto-scrolling only copies pixels";
}

TEST_F(SongViewTest, LateTimerTicksStillKeepTheTime)
{
    auto song = writeSong(QStringLiteral("long.cho"), longSongText(150));
    view().setSong(song.get());
    setTenPixelsPerSecond(*song, canvas());
    view().startAutoScroll();
    // A busy machine: ticks every 95 ms instead of 30.
    for (int t = 0; t < 30000; t += 95) {
        // The clock is moved by hand before each tick: 316 ticks of 95 ms make 30.02 s, about 300
        // pixels. The position must follow the time, not the count of ticks.
        now += 95;
        view().autoScrollTick();
    }
    EXPECT_NEAR(canvas().scrollPosition(), 300, 3);
}

TEST_F(SongViewTest, ScrollingByHandDuringAutoScrollContinuesFromThere)
{
    auto song = writeSong(QStringLiteral("long.cho"), longSongText(150));
    view().setSong(song.get());
    setTenPixelsPerSecond(*song, canvas());
    view().startAutoScroll();
    runAutoScroll(5000);
    // 5 s at 10 px/s is 50 pixels.
    EXPECT_NEAR(canvas().scrollPosition(), 50, 1);
    // After the jump to 400, the next 5 s must add 50 from there, giving 450.
    canvas().setScrollPosition(400);
    runAutoScroll(5000);
    EXPECT_TRUE(view().isAutoScrolling());
    EXPECT_NEAR(canvas().scrollPosition(), 450, 1);
    canvas().setScrollPosition(100);   // back up, too
    runAutoScroll(1000);
    // One second after moving back to 100 gives 110.
    EXPECT_NEAR(canvas().scrollPosition(), 110, 1);
}

TEST_F(SongViewTest, AutoScrollStopsAtTheEndAndForASongThatFits)
{
    // At a pixel a millisecond, 60 s is far more than a 60-line song needs, so scrolling must have
    // ended by itself.
    auto song = writeSong(QStringLiteral("long.cho"), longSongText(60, QStringLiteral("{tempo: 200}\n")));
    view().setSong(song.get());
    view().startAutoScroll();
    runAutoScroll(60000);
    EXPECT_FALSE(view().isAutoScrolling());
    // The position stops exactly at the maximum.
    EXPECT_EQ(canvas().scrollPosition(), canvas().maximumScrollPosition());

    // A two-line song fits the window, so a single 30 ms run is enough to end scrolling.
    auto shortSong = writeSong(QStringLiteral("short.cho"), longSongText(2));
    view().setSong(shortSong.get());
    view().startAutoScroll();
    runAutoScroll(30);
    EXPECT_FALSE(view().isAutoScrolling());
}

TEST_F(SongViewTest, APauseStopsScrollingForItsSecondsOnce)
{
    // Tempo 200 moves a pixel a millisecond: more than a line per tick.
    QString text = longSongText(20, QStringLiteral("{tempo: 200}\n"));
    // The pause follows 20 lines, and the next block is added from its second line on.
    text += QStringLiteral("{pause: 2.5}\n");
    text += longSongText(130).section(u'\n', 1);
    auto song = writeSong(QStringLiteral("pause.cho"), text);
    view().setSong(song.get());
    ASSERT_EQ(canvas().render().pauses().size(), 1u);
    const AutoscrollPause pause = canvas().render().pauses().front();
    // The pause's top is converted from layout units to device pixels, so it can be compared with
    // the scroll position.
    const int pauseTop = canvas().render().toDeviceY(pause.position);

    view().startAutoScroll();
    int guard = 0;
    // Ticks run in 30 ms steps until a pause holds or scrolling ends; the guard caps this at 10000
    // rounds so a missed pause cannot loop forever.
    while (!view().isAutoScrollPaused() && view().isAutoScrolling() && ++guard < 10000)
        runAutoScroll(30);
    ASSERT_TRUE(view().isAutoScrollPaused());
    const int stoppedAt = canvas().scrollPosition();
    // At a pixel a millisecond, one tick can pass the pause's top, so any stop inside the pause's
    // band is accepted.
    EXPECT_GE(stoppedAt, pauseTop);
    EXPECT_LT(stoppedAt, pauseTop + canvas().render().toDeviceY(pause.height));
    EXPECT_TRUE(view().pauseLabel()->isVisible());
    EXPECT_EQ(view().pauseLabel()->text(), QStringLiteral("Pause 2.5 s"));
    // 2 s is less than the 2.5 s pause; its end is then triggered by hand rather than by real
    // time.
    runAutoScroll(2000);
    EXPECT_EQ(canvas().scrollPosition(), stoppedAt) << "nothing moves during the pause";

    view().endAutoScrollPause();   // the pause timer's end
    EXPECT_FALSE(view().isAutoScrollPaused());
    EXPECT_FALSE(view().pauseLabel()->isVisible());
    runAutoScroll(30);
    EXPECT_FALSE(view().isAutoScrollPaused()) << "the same pause holds only once";
    EXPECT_GT(canvas().scrollPosition(), stoppedAt);
}

TEST_F(SongViewTest, APauseEndsByItsOwnTimer)
{
    // The pause comes first in the text, so the first tick reaches it.
    auto song = writeSong(QStringLiteral("pause.cho"),
                          QStringLiteral("{pause: 0.1}\n") + longSongText(150));
    view().setSong(song.get());
    view().startAutoScroll();
    runAutoScroll(30);
    ASSERT_TRUE(view().isAutoScrollPaused());
    // This waits real time, up to 2 s, for the 0.1 s pause to end through its own timer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view().isAutoScrollPaused(); }, 2000));
    EXPECT_TRUE(view().isAutoScrolling());
}

TEST_F(SongViewTest, StopAndANewSongEndAutoScroll)
{
    auto song = writeSong(QStringLiteral("long.cho"), longSongText(150));
    view().setSong(song.get());
    // The spy counts every change of scrolling state.
    QSignalSpy state(&view(), &CSongViewDlg::autoScrollStateChanged);
    view().startAutoScroll();
    view().stopAutoScroll();
    EXPECT_FALSE(view().isAutoScrolling());
    view().startAutoScroll();
    view().setSong(song.get());
    EXPECT_FALSE(view().isAutoScrolling());
    // Start, stop, start again, and the stop caused by setSong make four changes.
    EXPECT_EQ(state.count(), 4);
}

// Auto-scroll stops on a pause's top pixel; the pause must be found there
// whichever way its position rounds to pixels.
TEST_F(SongViewTest, APauseIsFoundOnItsTopPixelAfterAnyNumberOfLines)
{
    // Putting the pause after 1 to 12 lines lands its position on different fractions of a pixel.
    for (int linesBefore = 1; linesBefore <= 12; ++linesBefore) {
        SCOPED_TRACE(linesBefore);
        QString text = longSongText(linesBefore);
        text += QStringLiteral("{pause: 2}\n");
        text += longSongText(100).section(u'\n', 1);
        auto song = writeSong(QStringLiteral("pause%1.cho").arg(linesBefore), text);
        view().setSong(song.get());
        ASSERT_EQ(canvas().render().pauses().size(), 1u);
        const AutoscrollPause pause = canvas().render().pauses().front();
        const int top = canvas().render().toDeviceY(pause.position);
        // The lookup at the top pixel must find this pause, and the check below makes sure the
        // pixel above it finds none.
        const std::optional<AutoscrollPause> found = canvas().pauseAtScrollPosition(top);
        ASSERT_TRUE(found.has_value()) << "top pixel " << top;
        EXPECT_EQ(found->position, pause.position);
        EXPECT_FALSE(canvas().pauseAtScrollPosition(top - 1).has_value());
    }
}
