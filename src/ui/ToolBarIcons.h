#pragma once

#include <QIcon>
#include <QImage>
#include <QSize>

// The tool bar's pictures, drawn here so that they scale to either tool
// bar size and need no image files. A null icon for a command without one.
QIcon toolBarIcon(int commandId, QSize size);

// The program's own picture: a note on a page, for the window and the task bar.
QIcon programIcon();

// The program's picture drawn `side` pixels square, for any size the desktop asks.
QImage drawProgramIcon(int side);
