#pragma once

#include <QString>

// The auto-scroll speed model. A song of `height` pixels scrolls either in
// its stated playing time or at a tempo from 1 (slowest) to 200 (fastest);
// pause directives stop the scrolling for their seconds on top.
struct ScrollSong
{
    double height = 0;       // laid-out height in pixels, 0 with nothing laid out
    int playingTime = 0;     // seconds, 0 when the song states none
    int songTempo = 0;       // the song's tempo directive, 0 when none
    double pauseSeconds = 0; // the sum of the song's pauses
};

constexpr int minimumTempo = 1;
constexpr int maximumTempo = 200;

// Milliseconds per pixel at `tempo` (kept within 1..200): 1000 at tempo 1,
// 1 at tempo 200.
int msPerPixel(int tempo);

// Pixels per millisecond; 0 when there is nothing to scroll or no time left
// after the pauses. `tempo` serves when the song states neither a playing
// time nor a tempo.
double computeSpeed(const ScrollSong &song, int tempo);

// The tempo whose scrolling plus the pauses lasts `seconds` (1 when nothing
// is laid out or the pauses take all the time).
int autoScrollTempoForTime(const ScrollSong &song, int seconds);

// The playing time at `tempo`: the scrolling plus the pauses, in seconds.
int autoScrollTimeForTempo(const ScrollSong &song, int tempo);

// "m:ss".
QString timeText(int seconds);
// Reads "m:ss" or plain seconds ("3:05" is 185, "75" is 75); 0 for no number.
int secondsFromTimeText(const QString &text);
