#include "tool/SyncCommand.h"
#include "tool/Tool.h"

#include <QCoreApplication>

// The subcommands that talk to the cloud; melvane-tool runs this program in
// its place for them, so only they load libcurl and the secret store.
QList<ToolCommand> toolCommands()
{
    return {syncCommand()};
}

int main(int argc, char *argv[])
{
    // The secret store answers through the event loop.
    QCoreApplication app(argc, argv);
    ToolRun run(stdout, stderr);
    return run.exec(commandLine(argc, argv));
}
