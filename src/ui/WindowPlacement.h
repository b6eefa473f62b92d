#pragma once

class COptions;
class QWidget;

// Where the windows sit, kept in the settings from one session to the next.

// The settings one window's place is kept in: left, top, width, height of
// its normal position, and whether it is maximized (none for the floating
// windows).
struct WindowPlaceSettings {
    int *x;
    int *y;
    int *cx;
    int *cy;
    int *maximized = nullptr;
};
WindowPlaceSettings mainWindowPlace(COptions &options);
WindowPlaceSettings chordWindowPlace(COptions &options);
WindowPlaceSettings chordOverviewPlace(COptions &options);

// Puts `window` where it was: moved back onto the screen where it would
// stick out, and centred (no larger than the screen) when no place is stored.
void restoreWindowPlacement(QWidget &window, const WindowPlaceSettings &place);
// Stores the window's normal rectangle (and whether it is maximized).
void storeWindowPlacement(const QWidget &window, const WindowPlaceSettings &place);
