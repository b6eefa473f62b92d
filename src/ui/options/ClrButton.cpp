/*
 * Draws a push button whose face is covered by a framed swatch of the stored colour; setColor
 * repaints only when the colour actually changes.
 */
#include "ui/options/ClrButton.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

CClrButton::CClrButton(QWidget *parent)
    : QPushButton(parent)
{
}

void CClrButton::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

QSize CClrButton::sizeHint() const
{
    // The width is fixed at 40 pixels; only the height follows the style.
    return QSize(40, QPushButton::sizeHint().height());
}

void CClrButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    // A dark frame keeps white and the button face apart.
    const QRect swatch = rect().adjusted(6, 5, -7, -6);
    painter.setPen(palette().color(QPalette::WindowText));
    // A disabled button shows the disabled button face instead of its colour.
    painter.setBrush(isEnabled() ? m_color : palette().color(QPalette::Disabled, QPalette::Button));
    painter.drawRect(swatch);
}
