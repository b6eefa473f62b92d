#pragma once

#include <QSize>

#include <functional>

class COptions;
class CRender;
class QPaintDevice;
class QPainter;
class QString;

// The column count and zoom step that fit a song to a window.
struct ZoomChoice
{
    int columns = 1;
    int zoomStep = 0;
    QSize songSize; // device units, as laid out at zoomStep
};

// Columns the song needs at its current layout for a window `windowHeight`
// device units tall: 1 for an empty song or when columns would not fit side
// by side.
int columnsForHeight(const CRender &render, QSize songSize, int windowHeight);

// Fits the song to `window`: a first guess of columns and zoom from the size
// at zoom step 1, then smaller steps until the song fits. `layoutAt` lays the
// song out at a zoom step (CRender::init) and returns its size; `columns` is
// the count found at the starting zoom, kept when the song has no size.
ZoomChoice chooseAutoZoom(const CRender &render, const std::function<QSize(int zoomStep)> &layoutAt, QSize window,
                          int columns);

// The margin left and right of the song and between its columns in a
// window, in pixels of `dpi`: half the text size at the zoom step, so it
// grows and shrinks with the text.
int windowMargin(const COptions &options, int zoomStep, int dpi);

// Lays the song out for a window `windowWidth` pixels wide (of `device`'s
// resolution) at a zoom step, inside the margins. Returns the song's size
// with its margins.
QSize layoutInWindow(CRender &render, const COptions &options, QPaintDevice &device, const QString &text,
                     const QString &category, int windowWidth, int zoomStep);

// Draws the song laid out by layoutInWindow: whole, or in `columns` columns
// as high as the window, each after its margin.
void drawInWindow(CRender &render, QPainter &painter, QSize window, int columns, int markStart, int markLength);
