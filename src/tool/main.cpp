#include "tool/Tool.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Only drawing needs fonts, and so a GUI application; it runs without a
    // display unless the caller chose a platform.
    std::unique_ptr<QCoreApplication> app;
    if (commandNeedsFonts(arguments)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    ToolRun run(stdout, stderr);
    return run.exec(arguments);
}
