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
    // The --settings file of this run, "" for the user's store.
    QString settingsFile;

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
    // The program beside melvane-tool that runs it, when it needs libraries
    // the text commands should not load (fonts, or the network and the
    // secret store): melvane-tool starts that program in its own place, so
    // melvane-tool's entry has no usage or run.
    const char *program = nullptr;
};

// The programs beside melvane-tool that run the subcommands that draw, and
// those that talk to the cloud.
inline constexpr char drawingProgramName[] = "melvane-tool-draw";
inline constexpr char syncProgramName[] = "melvane-tool-sync";

// Every subcommand of this program, in the order the help lists them.
QList<ToolCommand> toolCommands();

// The arguments after the program name.
QStringList commandLine(int argc, char *argv[]);

// The program that runs the subcommand a command line names, or nullptr
// when melvane-tool runs it itself (as it does the global --help, which
// lists every subcommand).
const char *commandProgram(const QStringList &arguments);

// The folder of the running program, where the shipped chord databases and
// the drawing program lie.
QString programFolder();
