#include "tool/Tool.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    ToolRun run(stdout, stderr);
    return run.exec(arguments);
}
