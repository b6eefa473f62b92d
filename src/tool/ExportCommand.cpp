/*
 * Implements the export and tab2cho commands, which share the argument helpers and readSong. Each
 * command parses its arguments and reads the one song file. It then prints the song's text with
 * the song's own line breaks or, for export with --out, has the song write the file. A file that
 * cannot be read, or is a PDF, is reported as an input failure while the command still returns
 * Success.
 */
#include "tool/ExportCommand.h"

#include "formats/TextFile.h"
#include "song/Song.h"

#include <QFileInfo>

#include <optional>

namespace {

const char exportUsage[] =
    "Usage: melvane-tool [GLOBAL OPTIONS] export --format tab|txt|pro FILE [--out PATH]\n"
    "\n"
    "Exports the song as chords over lyrics (tab), lyrics only (txt) or ChordPro\n"
    "(pro), to standard output or, with --out, to PATH (encoded as songs are\n"
    "saved; an existing PATH is replaced only by a complete export).\n";

const char tab2choUsage[] =
    "Usage: melvane-tool [GLOBAL OPTIONS] tab2cho FILE\n"
    "\n"
    "Prints the text converted from chords over lyrics (tab notation) to ChordPro.\n";

// Maps the --format value to an export format. Any other spelling gives nothing, and so does the
// empty value left when --format is absent; runExport reports either as a usage error.
std::optional<CSong::ExportFormat> exportFormatNamed(const QString &name)
{
    if (name == QLatin1String("tab"))
        return CSong::ExportFormat::Tab;
    if (name == QLatin1String("txt"))
        return CSong::ExportFormat::Text;
    if (name == QLatin1String("pro"))
        return CSong::ExportFormat::ChordPro;
    return std::nullopt;
}

// Takes "NAME VALUE" out of `arguments`; false when NAME stands last without a value.
bool takeValue(QStringList &arguments, const QString &name, QString *value)
{
    const qsizetype at = arguments.indexOf(name);
    if (at < 0)
        return true;
    // For ["a", "--out"], at is 1 and the size is 2, so no value follows: false is returned and
    // the list is left unchanged.
    if (at + 1 >= arguments.size())
        return false;
    *value = arguments.takeAt(at + 1);
    arguments.removeAt(at);
    return true;
}

// The one FILE argument read as a song, or nothing (with the failure reported).
std::optional<CSong> readSong(ToolRun &run, const QString &file)
{
    const QString reason = unreadableReason(file);
    if (!reason.isEmpty()) {
        run.inputFailure(file, reason);
        return std::nullopt;
    }
    CSong song(QFileInfo(file).absoluteFilePath(), run.options);
    if (song.isPdf()) {
        run.inputFailure(file, QStringLiteral("a PDF has no text"));
        return std::nullopt;
    }
    return song;
}

bool isOneFile(const QStringList &arguments)
{
    // The options are removed before this check, so a leftover "--" argument or a second word both
    // make the command a usage error.
    return arguments.size() == 1 && !arguments.first().startsWith(QLatin1String("--"));
}

int runExport(ToolRun &run, const QStringList &arguments)
{
    QStringList rest = arguments;
    QString formatName, out;
    if (!takeValue(rest, QStringLiteral("--format"), &formatName) || !takeValue(rest, QStringLiteral("--out"), &out))
        return run.usageError(QStringLiteral("--format and --out need a value"));
    const std::optional<CSong::ExportFormat> format = exportFormatNamed(formatName);
    if (!format)
        return run.usageError(QStringLiteral("export needs --format tab, txt or pro"));
    if (!isOneFile(rest))
        return run.usageError(QStringLiteral("export takes one FILE"));

    const std::optional<CSong> song = readSong(run, rest.first());
    if (!song)
        return ToolRun::Success;
    if (out.isEmpty()) {
        run.print(withLineBreaks(song->exportText(*format), song->lineBreak()));
        return ToolRun::Success;
    }
    QString error;
    // exportTo supplies its own failure text, which is reported as an input failure against the
    // output path.
    if (!song->exportTo(out, *format, &error))
        run.inputFailure(out, error);
    return ToolRun::Success;
}

int runTab2cho(ToolRun &run, const QStringList &arguments)
{
    if (!isOneFile(arguments))
        return run.usageError(QStringLiteral("tab2cho takes one FILE"));
    std::optional<CSong> song = readSong(run, arguments.first());
    if (!song)
        return ToolRun::Success;
    song->convertTabToChordPro();
    run.print(withLineBreaks(song->getText(), song->lineBreak()));
    return ToolRun::Success;
}

} // namespace

ToolCommand exportCommand()
{
    return {"export", "a song as tab, plain text or ChordPro", exportUsage, runExport};
}

ToolCommand tab2choCommand()
{
    return {"tab2cho", "chords-over-lyrics text to ChordPro", tab2choUsage, runTab2cho};
}
