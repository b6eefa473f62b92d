#include "tool/HtmlCommand.h"
#include "tool/RenderCommand.h"
#include "tool/Tool.h"

#include <QGuiApplication>

// The subcommands that draw; melvane-tool runs this program in its place for
// them, so only they load QtGui.
QList<ToolCommand> toolCommands()
{
    return {renderCommand(), htmlCommand()};
}

int main(int argc, char *argv[])
{
    // Drawing needs fonts, and so a GUI application; it runs without a
    // display unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ToolRun run(stdout, stderr);
    return run.exec(commandLine(argc, argv));
}
