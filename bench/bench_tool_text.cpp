// The melvane-tool subcommands that read song and playlist text, each run
// as the program runs it (file read, work, output written) on every shape
// of text: under 0.1 s for 1 MB of any shape.
#include "TextShapes.h"

#include "tool/Tool.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// One subcommand's command line; FILE stands for the shaped file and DIR
// for the folder holding it.
struct ToolText {
    const char *name;
    const char *fileName;
    QStringList arguments;
};

const ToolText commands[] = {
    {"info", "song.pro", {"info", "FILE"}},
    {"transpose", "song.pro", {"transpose", "--steps", "2", "FILE"}},
    {"nashville_to", "song.pro", {"nashville", "--to", "FILE"}},
    {"nashville_from", "song.pro", {"nashville", "--from", "FILE"}},
    {"export_tab", "song.pro", {"export", "--format", "tab", "FILE"}},
    {"export_txt", "song.pro", {"export", "--format", "txt", "FILE"}},
    {"export_pro", "song.pro", {"export", "--format", "pro", "FILE"}},
    {"tab2cho", "song.tab", {"tab2cho", "FILE"}},
    {"playlist", "list.lst", {"playlist", "FILE"}},
    {"scan", "song.pro", {"--songdir", "DIR", "scan"}},
};

void runCommand(benchmark::State &state, const TextShape &shape, const ToolText &command)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QString::fromLatin1(command.fileName));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(shape.make(state.range(0))) < 0) {
        state.SkipWithError("cannot write the input");
        return;
    }
    file.close();
    QStringList arguments = command.arguments;
    arguments.replaceInStrings(QStringLiteral("FILE"), path);
    arguments.replaceInStrings(QStringLiteral("DIR"), folder.path());
    FILE *sink = std::fopen("/dev/null", "w");
    int exitCode = 0;
    for (auto _ : state) {
        ToolRun run(sink, sink);
        exitCode = run.exec(arguments);
    }
    std::fclose(sink);
    state.counters["exit"] = exitCode;
    countBytes(state);
}

[[maybe_unused]] const bool registered = [] {
    for (const ToolText &command : commands) {
        registerForEveryShape(std::string("BM_Tool_") + command.name,
                              [&command](benchmark::State &state, const TextShape &shape) {
                                  runCommand(state, shape, command);
                              });
    }
    return true;
}();

} // namespace
