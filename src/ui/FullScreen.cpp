/*
 * Switches a window into full screen with its menu and tool bar hidden, and back to the state it
 * had before.
 */
#include "ui/FullScreen.h"

#include <QWidget>

CFullScreen::CFullScreen(QWidget &window, QWidget &menuBar, QWidget &toolBar)
    : m_window(window)
    , m_menuBar(menuBar)
    , m_toolBar(toolBar)
{
}

void CFullScreen::toggle()
{
    m_on = !m_on;
    if (m_on) {
        // Read before showFullScreen(), which changes it, so leaving full screen can restore
        // maximized.
        m_wasMaximized = m_window.isMaximized();
        m_menuBar.hide();
        m_toolBar.hide();
        m_window.showFullScreen();
        return;
    }
    m_menuBar.show();
    m_toolBar.show();
    if (m_wasMaximized)
        m_window.showMaximized();
    else
        m_window.showNormal();
}
