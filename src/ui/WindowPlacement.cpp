/*
 * Keeps window positions in the settings. The three ...Place functions point a WindowPlaceSettings
 * at one window's fields of COptions. restoreWindowPlacement reads those fields in place and
 * storeWindowPlacement writes them, so the options object must outlive those pointers. A stored
 * coordinate below zero means no usable place, and the window is centred instead.
 */
#include "ui/WindowPlacement.h"

#include "settings/Options.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

WindowPlaceSettings mainWindowPlace(COptions &options)
{
    return {&options.x, &options.y, &options.cx, &options.cy, &options.maximized};
}

WindowPlaceSettings chordWindowPlace(COptions &options)
{
    return {&options.chordx, &options.chordy, &options.chordcx, &options.chordcy};
}

WindowPlaceSettings chordOverviewPlace(COptions &options)
{
    return {&options.chordoverviewx, &options.chordoverviewy, &options.chordoverviewcx, &options.chordoverviewcy};
}

QRect desktopArea()
{
    QRect screen;
    if (const QScreen *primary = QGuiApplication::primaryScreen()) {
        // The union of all screens; with no primary screen the rectangle stays empty and is not
        // valid, so callers skip clamping.
        screen = primary->virtualGeometry();
        if (screen.width() == 0 || screen.height() == 0)
            screen = primary->availableGeometry();
    }
    return screen;
}

QPoint placeOnScreen(QPoint stored, QSize window, QRect screen, bool *moved)
{
    if (moved)
        *moved = false;
    QPoint place = stored;
    if (place.x() >= 0 && place.y() >= 0) {
        // QRect's right() is left + width - 1, hence the +1: on a 1920-wide screen at 0, a
        // 300-wide window stored at x 1800 moves to 1620.
        if (place.x() + window.width() > screen.right() + 1)
            place.rx() = screen.right() + 1 - window.width();
        if (place.y() + window.height() > screen.bottom() + 1)
            place.ry() = screen.bottom() + 1 - window.height();
        // A window larger than the screen keeps its left or top edge on it.
        if (place.x() < 0 && window.width() <= screen.width())
            place.rx() = 0;
        if (place.y() < 0 && window.height() <= screen.height())
            place.ry() = 0;
        if (moved)
            *moved = place != stored;
    }
    if (place.x() < 0 || place.y() < 0)
        place = QPoint(0, 0);
    return place;
}

void restoreWindowPlacement(QWidget &window, const WindowPlaceSettings &place)
{
    const QRect screen = desktopArea();
    int x = *place.x;
    int y = *place.y;
    int cx = *place.cx;
    int cy = *place.cy;
    // Only a usable stored place is clamped; a window wider than the screen ends with a negative x
    // and is then shrunk and centred below.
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
    if (place.maximized && *place.maximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

void storeWindowPlacement(const QWidget &window, const WindowPlaceSettings &place)
{
    // normalGeometry holds the un-maximized rectangle, so a maximized window stores the place it
    // returns to; geometry serves when that is not valid.
    const QRect normal = window.normalGeometry().isValid() ? window.normalGeometry() : window.geometry();
    if (place.maximized)
        *place.maximized = window.isMaximized() ? 1 : 0;
    *place.x = normal.x();
    *place.y = normal.y();
    *place.cx = normal.width();
    *place.cy = normal.height();
}
