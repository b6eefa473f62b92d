/*
 * Holds the shared driver of melvane-tool. ToolRun::exec parses the global options that come
 * before the subcommand, applies them over the stored settings, finds the subcommand in
 * toolCommands() and calls its run function with the remaining arguments. Subcommands report
 * problems through usageError, whose result they return, and through inputFailure, which only
 * records a flag; exec turns that flag into exit code 2 after an otherwise successful run.
 * commandProgram repeats the same walk over the global options, so a subcommand can be handed to
 * another program before anything else is parsed.
 */
#include "tool/Tool.h"

#include "platform/ProfileStore.h"
#include "platform/Trace.h"

#include <QFileInfo>

#include <sys/stat.h>

namespace {

const char globalUsage[] =
    "Usage: melvane-tool [GLOBAL OPTIONS] SUBCOMMAND [OPTIONS] [ARGS]\n"
    "\n"
    "Batch work on ChordPro song files, from the same code as the Melvane window.\n"
    "\n"
    "Global options (for this run only; nothing is written back):\n"
    "  --songdir DIR       song directory\n"
    "  --instrument NAME   current instrument\n"
    "  --user NAME         user name for directive selectors\n"
    "  --notation english|latin|german\n"
    "                      chord name notation\n"
    "  --settings FILE     read settings from this INI file instead of the user's\n"
    "  --trace             write the trace log for this run\n"
    "  --help              this text; SUBCOMMAND --help for a subcommand's\n"
    "\n"
    "Exit codes: 0 success, 1 usage error, 2 an input could not be read or written.\n";

// These options consume the following argument, and commandProgram must skip that value. Otherwise
// "--user scan transpose" would be read as the scan subcommand.
const QStringList globalOptionsWithValue = {QStringLiteral("--songdir"), QStringLiteral("--instrument"),
                                            QStringLiteral("--user"), QStringLiteral("--notation"),
                                            QStringLiteral("--settings")};

const ToolCommand *findCommand(const QList<ToolCommand> &commands, const QString &name)
{
    for (const ToolCommand &command : commands) {
        if (name == QLatin1String(command.name))
            return &command;
    }
    return nullptr;
}

QString helpText()
{
    QString text = QString::fromLatin1(globalUsage);
    const QList<ToolCommand> commands = toolCommands();
    text += QStringLiteral("\nSubcommands:\n");
    if (commands.isEmpty())
        text += QStringLiteral("  (none yet)\n");
    for (const ToolCommand &command : commands)
        text += QStringLiteral("  %1  %2\n").arg(QLatin1String(command.name), -10).arg(QLatin1String(command.summary));
    return text;
}

int notationIndex(const QString &name)
{
    static const QStringList names = {QStringLiteral("english"), QStringLiteral("latin"), QStringLiteral("german")};
    // Matches case-insensitively and returns the list position, so "Latin" gives 1 and an unknown
    // name gives -1, which exec rejects.
    return int(names.indexOf(name.toLower()));
}

} // namespace

QStringList commandLine(int argc, char *argv[])
{
    QStringList arguments;
    // argv[0] is skipped, and each argument is decoded with the locale's 8-bit encoding.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

const char *commandProgram(const QStringList &arguments)
{
    qsizetype i = 0;
    // Mirrors exec's walk over the global options. --help returns nullptr because melvane-tool
    // itself prints the help that lists every subcommand, and running past the end, as with a
    // trailing --songdir, also gives nullptr.
    while (i < arguments.size() && arguments.at(i).startsWith(QLatin1String("--"))) {
        if (arguments.at(i) == QLatin1String("--help"))
            return nullptr;
        i += globalOptionsWithValue.contains(arguments.at(i)) ? 2 : 1;
    }
    if (i >= arguments.size())
        return nullptr;
    const QList<ToolCommand> commands = toolCommands();
    const ToolCommand *command = findCommand(commands, arguments.at(i));
    return command ? command->program : nullptr;
}

QString programFolder()
{
    // Asked of the system: the text commands' program has no application object.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

QString unreadableReason(const QString &file)
{
    const QFileInfo info(file);
    if (!info.exists())
        return QStringLiteral("No such file or directory");
    if (info.isDir())
        return QStringLiteral("Is a directory");
    if (!info.isReadable())
        return QStringLiteral("Permission denied");
    // A device such as /dev/zero never ends; a pipe does, so scripts may still hand one over.
    struct stat status {};
    if (::stat(QFile::encodeName(file).constData(), &status) == 0 && (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)))
        return QStringLiteral("Not a regular file");
    return QString();
}

void ToolRun::print(const QString &text) const
{
    write(text.toUtf8());
}

void ToolRun::write(const QByteArray &utf8) const
{
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), m_out);
}

int ToolRun::usageError(const QString &message) const
{
    std::fprintf(m_err, "melvane-tool: %s\nTry 'melvane-tool --help'.\n", qPrintable(message));
    return UsageError;
}

// Only records and reports the failure; the caller goes on to the next input, and exec sets the
// exit code at the end.
void ToolRun::inputFailure(const QString &file, const QString &reason)
{
    m_inputFailure = true;
    std::fprintf(m_err, "melvane-tool: %s: %s\n", qPrintable(file), qPrintable(reason));
}

int ToolRun::exec(const QStringList &arguments)
{
    QString songdir, instrument, user, notation, settingsFile;
    bool trace = false;
    qsizetype i = 0;
    // Global options stand before the subcommand.
    for (; i < arguments.size() && arguments.at(i).startsWith(QLatin1String("--")); ++i) {
        const QString &option = arguments.at(i);
        if (option == QLatin1String("--help")) {
            print(helpText());
            return Success;
        }
        if (option == QLatin1String("--trace")) {
            trace = true;
            continue;
        }
        // Picks which local string the next argument fills. Any option not in this list, other
        // than --help and --trace, is an error.
        QString *value = option == QLatin1String("--songdir")      ? &songdir
                         : option == QLatin1String("--instrument") ? &instrument
                         : option == QLatin1String("--user")       ? &user
                         : option == QLatin1String("--notation")   ? &notation
                         : option == QLatin1String("--settings")   ? &settingsFile
                                                                   : nullptr;
        if (!value)
            return usageError(QStringLiteral("unknown option '%1'").arg(option));
        // Steps past the value as well, so the loop's own increment lands on the argument after
        // it.
        if (++i == arguments.size())
            return usageError(QStringLiteral("option '%1' needs a value").arg(option));
        *value = arguments.at(i);
    }
    if (i == arguments.size())
        return usageError(QStringLiteral("no subcommand given"));

    const QList<ToolCommand> commands = toolCommands();
    const QString name = arguments.at(i);
    const ToolCommand *command = findCommand(commands, name);
    if (!command)
        return usageError(QStringLiteral("unknown subcommand '%1'").arg(name));
    const QStringList rest = arguments.mid(i + 1);
    // --help anywhere among the subcommand's arguments shows that subcommand's usage instead of
    // running it, even when it comes after file names.
    if (rest.contains(QLatin1String("--help"))) {
        print(QString::fromLatin1(command->usage));
        return Success;
    }

    int notationValue = -1;
    if (!notation.isEmpty() && (notationValue = notationIndex(notation)) < 0)
        return usageError(QStringLiteral("unknown notation '%1'").arg(notation));
    // The store file is set before options.load below, so the settings are read from that file.
    // settingsFile is also kept on the run, so that sync can choose where its token is stored.
    if (!settingsFile.isEmpty()) {
        if (!QFileInfo(settingsFile).isFile())
            return usageError(QStringLiteral("settings file '%1' not found").arg(settingsFile));
        ProfileStore::setStoreFile(settingsFile);
        this->settingsFile = settingsFile;
    }
    setTraceForcedOn(trace);

    // The tool never writes settings and creates no folders of its own.
    options.load(false);
    if (!songdir.isEmpty())
        options.sourcedir = songdir;
    if (!instrument.isEmpty())
        options.instrument = instrument;
    if (!user.isEmpty())
        options.currentuser = user;
    if (notationValue >= 0)
        options.chordnamesnotation = notationValue;

    // A non-Success status from the subcommand is returned as it is; only a successful run is
    // turned into InputError when some input failed.
    const int status = command->run(*this, rest);
    if (status != Success)
        return status;
    return m_inputFailure ? InputError : Success;
}
