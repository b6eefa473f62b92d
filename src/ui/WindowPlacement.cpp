#include "ui/WindowPlacement.h"

#include "settings/Options.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void restoreWindowPlacement(QWidget &window, const COptions &options)
{
    QRect screen;
    if (const QScreen *primary = QGuiApplication::primaryScreen()) {
        screen = primary->virtualGeometry();
        if (screen.width() == 0 || screen.height() == 0)
            screen = primary->availableGeometry();
    }
    int x = options.x;
    int y = options.y;
    int cx = options.cx;
    int cy = options.cy;
    if (x >= 0 && y >= 0 && screen.isValid()) {
        if (x + cx > screen.width())
            x = screen.width() - cx;
        if (y + cy > screen.height())
            y = screen.height() - cy;
        if (x < 0 && cx <= screen.width())
            x = 0;
        if (y < 0 && cy <= screen.height())
            y = 0;
    }
    if (x < 0 || y < 0) {
        if (screen.isValid()) {
            cx = qMin(cx, screen.width());
            cy = qMin(cy, screen.height());
        }
        window.resize(cx, cy);
        if (screen.isValid())
            window.move(screen.center() - window.rect().center());
    } else {
        window.setGeometry(x, y, cx, cy);
    }
    if (options.maximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

void storeWindowPlacement(const QWidget &window, COptions &options)
{
    const QRect normal = window.normalGeometry().isValid() ? window.normalGeometry() : window.geometry();
    options.maximized = window.isMaximized() ? 1 : 0;
    options.x = normal.x();
    options.y = normal.y();
    options.cx = normal.width();
    options.cy = normal.height();
}
