#pragma once

#include "settings/Options.h"

#include <QStringList>

#include <cstdio>

// One run of melvane-tool: the global options applied over the stored
// settings (never written back), the output streams and the exit status.
class ToolRun
{
public:
    enum ExitCode { Success = 0, UsageError = 1, InputError = 2 };

    ToolRun(FILE *out, FILE *err) : m_out(out), m_err(err) {}

    // Parses the whole command line (after the program name) and runs the
    // subcommand it names. Returns the process exit code.
    int exec(const QStringList &arguments);

    COptions options;

    void print(const QString &text) const;
    void write(const QByteArray &utf8) const;
    void printLine(const QString &text) const { print(text + u'\n'); }
    // Reports a usage problem on stderr; the caller returns UsageError.
    int usageError(const QString &message) const;
    // Reports one input that could not be read or written, naming it and the reason.
    void inputFailure(const QString &file, const QString &reason);
    bool hadInputFailure() const { return m_inputFailure; }

private:
    FILE *m_out;
    FILE *m_err;
    bool m_inputFailure = false;
};

// Why a file cannot be read, or "" when it can. Checked without opening it:
// a song reads its file itself, once.
QString unreadableReason(const QString &file);

// A subcommand: its name, a one-line summary, its usage text and its work.
struct ToolCommand {
    const char *name;
    const char *summary;
    const char *usage;
    int (*run)(ToolRun &run, const QStringList &arguments);
    // Draws with fonts: it runs in the drawing program, which melvane-tool
    // starts in its own place, so melvane-tool's entry has no usage or run.
    bool draws = false;
};

// The program beside melvane-tool that runs the subcommands that draw.
inline constexpr char drawingProgramName[] = "melvane-tool-draw";

// Every subcommand of this program, in the order the help lists them.
QList<ToolCommand> toolCommands();

// The arguments after the program name.
QStringList commandLine(int argc, char *argv[]);

// Whether the subcommand a command line names draws with fonts (false for
// the global --help, which lists every subcommand).
bool commandDraws(const QStringList &arguments);

// The folder of the running program, where the shipped chord databases and
// the drawing program lie.
QString programFolder();
