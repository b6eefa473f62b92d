#pragma once

class COptions;
class QWidget;

// Where the main window sits, kept in the settings (x, y, cx, cy,
// maximized) from one session to the next.

// Puts `window` where it was: moved back onto the screen where it would
// stick out, and centred (no larger than the screen) when no place is stored.
void restoreWindowPlacement(QWidget &window, const COptions &options);
// Stores the window's normal rectangle and whether it is maximized.
void storeWindowPlacement(const QWidget &window, COptions &options);
