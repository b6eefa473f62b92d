#include "ui/DesktopMetrics.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QScreen>

namespace {

unsigned colorRef(const QColor &color)
{
    return unsigned(color.red()) | unsigned(color.green()) << 8 | unsigned(color.blue()) << 16;
}

QFont menuFont()
{
    return QApplication::font("QMenu");
}

} // namespace

unsigned DesktopMetrics::windowTextColor() const
{
    return colorRef(QApplication::palette().color(QPalette::Active, QPalette::WindowText));
}

unsigned DesktopMetrics::grayTextColor() const
{
    return colorRef(QApplication::palette().color(QPalette::Disabled, QPalette::Text));
}

unsigned DesktopMetrics::highlightedTextColor() const
{
    return colorRef(QApplication::palette().color(QPalette::Active, QPalette::HighlightedText));
}

unsigned DesktopMetrics::windowColor() const
{
    return colorRef(QApplication::palette().color(QPalette::Active, QPalette::Window));
}

QString DesktopMetrics::menuFontName() const
{
    return menuFont().family();
}

int DesktopMetrics::menuFontSize() const
{
    const QFont font = menuFont();
    return font.pointSize() > 0 ? font.pointSize() : 9;
}

int DesktopMetrics::menuBarHeight() const
{
    // The rules that read this height (large tool bar and list font above 24
    // pixels) stand for a screen scaled beyond 125 %, where a classic menu
    // bar of 20 pixels at 96 dpi grows past 24. Qt's own menu bars are
    // taller at every scale, so the height is the classic bar's at the
    // screen's scale rather than a measured one.
    constexpr int classicMenuBar = 20;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchY() * screen->devicePixelRatio() : 96.0;
    return qRound(classicMenuBar * dpi / 96.0);
}
