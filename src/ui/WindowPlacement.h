#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class COptions;
class QWidget;

// Where the main window sits, kept in the settings (x, y, cx, cy,
// maximized) from one session to the next.

// Puts `window` where it was: moved back onto the screen where it would
// stick out, and centred (no larger than the screen) when no place is stored.
void restoreWindowPlacement(QWidget &window, const COptions &options);
// Stores the window's normal rectangle and whether it is maximized.
void storeWindowPlacement(const QWidget &window, COptions &options);

// The desktop the windows are placed on: all screens together, or the
// primary screen's work area when that reports no size.
QRect desktopArea();
// Where a floating window goes for a stored position: moved in from the
// right and bottom edges of `screen`, the top-left corner when it cannot be
// placed. `moved` tells whether a usable stored position was moved in.
QPoint placeOnScreen(QPoint stored, QSize window, QRect screen, bool *moved = nullptr);
