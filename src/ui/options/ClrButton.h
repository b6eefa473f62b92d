#pragma once

#include <QColor>
#include <QPushButton>

// A push button that shows a colour as a swatch across its face.
class CClrButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CClrButton(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color = Qt::black;
};
