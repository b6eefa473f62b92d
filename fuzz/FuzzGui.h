#pragma once

#include <QGuiApplication>

// Drawing needs a GUI application; the offscreen platform needs no display.
inline void startOffscreenApplication(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int qtArgc = 1;
    static char *qtArgv[] = {(*argc > 0 ? (*argv)[0] : const_cast<char *>("fuzz")), nullptr};
    static QGuiApplication application(qtArgc, qtArgv);
}
