#include "tool/Tool.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// Replaces this process with the drawing program beside it, given the same
// arguments; returns only when that program cannot be started.
int execDrawingProgram(char *argv[])
{
    const QByteArray program = QFile::encodeName(QCoreApplication::applicationDirPath() + u'/' + QLatin1String(drawingProgramName));
    argv[0] = const_cast<char *>(program.constData());
    ::execv(program.constData(), argv);
    std::fprintf(stderr, "melvane-tool: %s: %s\n", program.constData(), std::strerror(errno));
    return ToolRun::InputError;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Loading QtGui and the font libraries would cost every text command more
    // than its own work, so this program links QtCore only and the commands
    // that draw run in a program of their own.
    if (commandDraws(commandLine()))
        return execDrawingProgram(argv);
    return runCommandLine();
}
