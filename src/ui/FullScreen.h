#pragma once

class QWidget;

// A window shown full screen without its menu and tool bar, and back as it
// was before (maximized or not).
class CFullScreen
{
public:
    // All three must outlive this object.
    CFullScreen(QWidget &window, QWidget &menuBar, QWidget &toolBar);

    bool isOn() const { return m_on; }
    void toggle();

private:
    QWidget &m_window;
    QWidget &m_menuBar;
    QWidget &m_toolBar;
    bool m_on = false;
    bool m_wasMaximized = false;
};
