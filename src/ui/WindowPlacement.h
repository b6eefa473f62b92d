#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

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

// The desktop the windows are placed on: all screens together, or the
// primary screen's work area when that reports no size.
QRect desktopArea();
// Where a floating window goes for a stored position: moved in from the
// right and bottom edges of `screen`, the top-left corner when it cannot be
// placed. `moved` tells whether a usable stored position was moved in.
QPoint placeOnScreen(QPoint stored, QSize window, QRect screen, bool *moved = nullptr);
