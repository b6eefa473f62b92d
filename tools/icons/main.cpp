// Writes the program's picture as PNGs for the desktop's icon theme:
// melvane-icons OUT_DIR SIDE... writes OUT_DIR/SIDExSIDE/apps/melvane.png.

#include "ui/ToolBarIcons.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // The build may run without a display: the picture needs none.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: melvane-icons OUT_DIR SIDE...\n");
        return 2;
    }
    for (const QString &argument : arguments.mid(2)) {
        const int side = argument.toInt();
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(arguments.at(1)).arg(side);
        if (side <= 0 || !QDir().mkpath(folder) || !drawProgramIcon(side).save(folder + QStringLiteral("/melvane.png"))) {
            std::fprintf(stderr, "melvane-icons: cannot write the %s pixel icon\n", qPrintable(argument));
            return 1;
        }
    }
    return 0;
}
