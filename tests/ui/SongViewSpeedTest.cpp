#include "ui/ScrollSpeed.h"

#include <gtest/gtest.h>

namespace {

ScrollSong song(double height, int playingTime, int songTempo = 0, double pauses = 0)
{
    return ScrollSong{height, playingTime, songTempo, pauses};
}

} // namespace

TEST(ScrollSpeed, MillisecondsPerPixelSpanTheTempoRange)
{
    struct Case { int tempo; int ms; } cases[] = {
        {1, 1000}, {100, 502}, {200, 1},
        // Typed values outside the range act as its ends.
        {0, 1000}, {-5, 1000}, {201, 1}, {5000, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(msPerPixel(c.tempo), c.ms) << "tempo " << c.tempo;
}

TEST(ScrollSpeed, PlayingTimeSetsTheSpeedAndPausesShortenTheScrolling)
{
    EXPECT_DOUBLE_EQ(computeSpeed(song(3000, 300), 50), 0.01);     // 0.3 pixels per 30 ms tick
    EXPECT_DOUBLE_EQ(computeSpeed(song(3000, 300, 0, 60), 50), 3000.0 / 240 / 1000);
    // A stated tempo does not override a playing time.
    EXPECT_DOUBLE_EQ(computeSpeed(song(3000, 300, 120), 50), 0.01);
}

TEST(ScrollSpeed, TempoSetsThePaceAndPausesComeOnTop)
{
    // Tempo 200 scrolls a pixel per millisecond, tempo 1 a pixel per second.
    EXPECT_DOUBLE_EQ(computeSpeed(song(3000, 0), 200), 3000.0 / 3 / 1000);
    EXPECT_DOUBLE_EQ(computeSpeed(song(3000, 0), 1), 0.001);
    // The song's own tempo wins over the view's.
    EXPECT_DOUBLE_EQ(computeSpeed(song(3000, 0, 200), 1), 1.0);
    // Pauses do not speed up a tempo: the time shown for it includes them.
    EXPECT_DOUBLE_EQ(computeSpeed(song(3000, 0, 0, 60), 200), 1.0);
    EXPECT_EQ(autoScrollTimeForTempo(song(3000, 0, 0, 60), 200), 3 + 60);
}

TEST(ScrollSpeed, NothingToScrollOrNoTimeLeftGivesSpeedZero)
{
    EXPECT_EQ(computeSpeed(song(0, 300), 50), 0);
    EXPECT_EQ(computeSpeed(song(3000, 60, 0, 60), 50), 0);
    EXPECT_EQ(computeSpeed(song(3000, 30, 0, 60), 50), 0);
}

TEST(ScrollSpeed, TempoForATime)
{
    EXPECT_EQ(autoScrollTempoForTime(song(3000, 0, 0, 60), 300), 185);  // 80 ms per pixel
    EXPECT_EQ(autoScrollTempoForTime(song(3000, 0), 3), 200);
    EXPECT_EQ(autoScrollTempoForTime(song(0, 0), 300), 1);
    EXPECT_EQ(autoScrollTempoForTime(song(3000, 0, 0, 60), 60), 1);
}

TEST(ScrollSpeed, TimeForATempoCountsScrollingAndPauses)
{
    const ScrollSong s = song(3000, 0, 0, 60);
    EXPECT_EQ(autoScrollTimeForTempo(s, 1), 3000 + 60);
    EXPECT_EQ(autoScrollTimeForTempo(s, 100), 3 * 502 + 60);
    EXPECT_EQ(autoScrollTimeForTempo(song(0, 0), 100), 0);
    // The ends of the range give back their tempo.
    EXPECT_EQ(autoScrollTempoForTime(s, autoScrollTimeForTempo(s, 1)), 1);
    EXPECT_EQ(autoScrollTempoForTime(s, autoScrollTimeForTempo(s, 200)), 200);
}

TEST(ScrollSpeed, TimeTexts)
{
    struct Case { const char *text; int seconds; } cases[] = {
        {"3:05", 185}, {"75", 75}, {"0:59", 59}, {"12:", 720}, {" 2:10", 130},
        {":30", 0},    // no minutes before the colon: not a time
        {"", 0}, {"abc", 0}, {"99999", 9999}, {"1:2x", 62},
    };
    for (const Case &c : cases)
        EXPECT_EQ(secondsFromTimeText(QString::fromUtf8(c.text)), c.seconds) << c.text;
    EXPECT_EQ(timeText(185), QStringLiteral("3:05"));
    EXPECT_EQ(timeText(75), QStringLiteral("1:15"));
    EXPECT_EQ(timeText(0), QStringLiteral("0:00"));
}

TEST(ScrollSpeed, ATempoKeepsItsPaceWhateverTheSongsHeight)
{
    // Songs shorter than a second's worth of pixels at tempo 200 still move.
    struct Case { double height; int tempo; double speed; } cases[] = {
        {800, 200, 1.0}, {1500, 200, 1.0}, {999, 199, 1.0 / 5}, {700, 100, 1.0 / 502},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(computeSpeed(song(c.height, 0), c.tempo), c.speed)
            << c.height << " px at tempo " << c.tempo;
}
