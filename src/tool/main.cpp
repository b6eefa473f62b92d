#include "tool/Tool.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// Replaces this process with the program beside it, given the same
// arguments; returns only when that program cannot be started.
int execHelperProgram(const char *name, char *argv[])
{
    const QByteArray program = QFile::encodeName(programFolder() + u'/' + QLatin1String(name));
    argv[0] = const_cast<char *>(program.constData());
    ::execv(program.constData(), argv);
    std::fprintf(stderr, "melvane-tool: %s: %s\n", program.constData(), std::strerror(errno));
    return ToolRun::InputError;
}

} // namespace

int main(int argc, char *argv[])
{
    // Loading QtGui and the font libraries took longer than a text command's
    // own work, so this program links QtCore only and the commands that draw
    // run in a program of their own, as do the cloud commands (libcurl, TLS
    // and the secret store with its D-Bus). For the same reason it makes no
    // application object: no text command needs an event loop, and starting
    // one (locale files, event dispatcher) costs more than most of their work.
    const QStringList arguments = commandLine(argc, argv);
    if (const char *program = commandProgram(arguments))
        return execHelperProgram(program, argv);
    ToolRun run(stdout, stderr);
    return run.exec(arguments);
}
