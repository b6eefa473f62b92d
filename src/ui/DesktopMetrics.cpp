#include "ui/DesktopMetrics.h"

#include <QApplication>
#include <QColor>
#include <QFontMetrics>
#include <QPalette>
#include <QStyle>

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
    const QStyle *style = QApplication::style();
    const int margins = 2 * (style->pixelMetric(QStyle::PM_MenuBarVMargin) + style->pixelMetric(QStyle::PM_MenuBarPanelWidth)
                             + style->pixelMetric(QStyle::PM_MenuBarItemSpacing));
    const qreal ratio = qApp->devicePixelRatio();
    return qRound((QFontMetrics(menuFont()).height() + margins) * ratio);
}
