#pragma once

#include <QtGlobal>

// Asks the desktop to keep the display awake (no screen saver) while the
// object lives. Does nothing where the desktop offers no such service.
class ScreenSaverInhibitor
{
public:
    ScreenSaverInhibitor();
    ~ScreenSaverInhibitor();
    ScreenSaverInhibitor(const ScreenSaverInhibitor &) = delete;
    ScreenSaverInhibitor &operator=(const ScreenSaverInhibitor &) = delete;

    bool isActive() const { return m_cookie != 0; }

private:
    quint32 m_cookie = 0;
};
