#pragma once

#include <QSize>

#include <functional>

class CRender;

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
