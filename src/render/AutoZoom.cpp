#include "render/AutoZoom.h"

#include "platform/Trace.h"
#include "render/Render.h"
#include "settings/Options.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int zoomLimit = 20;
constexpr int mostColumns = 4;

} // namespace

int columnsForHeight(const CRender &render, QSize songSize, int windowHeight)
{
    if (songSize.height() == 0)
        return 1;
    return std::max(1, render.columnsNeeded(render.toTwipsY(windowHeight)));
}

ZoomChoice chooseAutoZoom(const CRender &render, const std::function<QSize(int zoomStep)> &layoutAt, QSize window,
                          int columns)
{
    const int W = window.width();
    const int H = window.height();
    const QSize measured = layoutAt(1);
    const double w1 = measured.width();
    const double h1 = measured.height();
    int n = columns;
    double s = 1;
    int z = 1;
    if (w1 > 0 && h1 > 0) {
        // The most columns whose scale still fills more than the columns
        // before the last; the scale is the smaller of width and height fit.
        for (n = mostColumns; n >= 1; --n) {
            s = std::min((W / n - 10) / w1, n * H / h1);
            if (h1 * s > (n - 1) * H || n == 1)
                break;
        }
        s *= 0.97;
        z = std::clamp(static_cast<int>(std::trunc(s * 21 - 20)), -zoomLimit, zoomLimit);
    }
    MV_TRACE("autozoom calculates numcols %d scale %f scaleview %d for song size %ld %ld", n, s, z,
             static_cast<long>(w1), static_cast<long>(h1));
    QSize songSize = layoutAt(z);
    int c = columnsForHeight(render, songSize, H);
    while (((c < n && songSize.height() > H) || (n == 1 && songSize.height() > H)) && z > -zoomLimit) {
        --z;
        MV_TRACE("autozoom scaleview %d", z);
        songSize = layoutAt(z);
        c = columnsForHeight(render, songSize, H);
    }
    // The estimate can fall a column short: the last column would then run
    // on below the window, out of sight. The columns the song needs fit
    // across the window, so they are used instead.
    if (c > n)
        n = c;
    MV_TRACE("autozoom finally calculates numcols %d scaleview %d for song size %ld %ld rectwidth %ld", n, z,
             static_cast<long>(songSize.width()), static_cast<long>(songSize.height()), static_cast<long>(W));
    return {n, z, songSize};
}

int windowMargin(const COptions &options, int zoomStep, int dpi)
{
    // The text size in twips at the zoom step, as the fonts are made.
    const qint64 textTwips = qint64(options.textfont.size) * std::max(2, zoomStep + 20);
    return int(textTwips * dpi / 1440 / 2);
}

QSize layoutInWindow(CRender &render, const COptions &options, QPaintDevice &device, const QString &text,
                     const QString &category, int windowWidth, int zoomStep)
{
    const int margin = windowMargin(options, zoomStep, device.logicalDpiX());
    QSize size;
    render.init(size, device, text, category, std::max(1, windowWidth - 2 * margin), zoomStep, margin, 0);
    return QSize(size.width() + 2 * margin, size.height());
}

void drawInWindow(CRender &render, QPainter &painter, QSize window, int columns, int markStart, int markLength)
{
    const int margin = render.origin().x();
    if (columns >= 2) {
        // The columns share the width after the first margin, each ending
        // with the margin before the next (or the window's edge).
        render.drawColumns(painter, (window.width() - margin) / columns, window.height(), markStart, markLength,
                           columns);
    } else {
        render.draw(painter, std::max(1, window.width() - 2 * margin), markStart, markLength);
    }
}
