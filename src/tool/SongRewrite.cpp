#include "tool/SongRewrite.h"

#include "formats/TextFile.h"
#include "platform/UserPrompt.h"
#include "song/Song.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Saves the text of `rewritten` to `path` as a song of the folder it lies
// in, so that the save creates no folder but the one the user named. The
// line breaks are those of the file the song was read from.
bool saveSong(ToolRun &run, const QString &path, const CSong &rewritten)
{
    COptions options = run.options;
    options.sourcedir = QFileInfo(path).absolutePath();
    CSong song(QFileInfo(path).absoluteFilePath(), options);
    song.setText(rewritten.getText());
    song.setLineBreak(rewritten.lineBreak());
    RecordingUserPrompt prompt;
    if (song.save())
        return true;
    // The save's own message names the file and the reason; one line of it.
    run.inputFailure(path, prompt.texts.isEmpty() ? QStringLiteral("not written")
                                                  : prompt.texts.last().section(u'\n', 1).trimmed());
    return false;
}

} // namespace

bool takeRewriteTarget(ToolRun &run, QStringList &arguments, RewriteTarget *target)
{
    target->inPlace = arguments.removeAll(QStringLiteral("--in-place")) > 0;
    const qsizetype out = arguments.indexOf(QStringLiteral("--out"));
    if (out >= 0) {
        if (out + 1 >= arguments.size()) {
            run.usageError(QStringLiteral("--out needs a folder"));
            return false;
        }
        target->outDir = arguments.takeAt(out + 1);
        arguments.removeAt(out);
    }
    if (target->inPlace && !target->outDir.isEmpty()) {
        run.usageError(QStringLiteral("--in-place and --out exclude each other"));
        return false;
    }
    return true;
}

int rewriteSongs(ToolRun &run, const QStringList &files, const RewriteTarget &target,
                 const std::function<void(CSong &)> &rewrite)
{
    if (files.isEmpty())
        return run.usageError(QStringLiteral("no FILE given"));
    for (const QString &file : files) {
        if (file.startsWith(QLatin1String("--")))
            return run.usageError(QStringLiteral("unknown option '%1'").arg(file));
    }
    const bool toStdout = !target.inPlace && target.outDir.isEmpty();
    if (toStdout && files.size() > 1)
        return run.usageError(QStringLiteral("several files need --in-place or --out DIR"));

    for (const QString &file : files) {
        const QString reason = unreadableReason(file);
        if (!reason.isEmpty()) {
            run.inputFailure(file, reason);
            continue;
        }
        CSong song(QFileInfo(file).absoluteFilePath(), run.options);
        if (song.isPdf()) {
            run.inputFailure(file, QStringLiteral("a PDF has no chords to rewrite"));
            continue;
        }
        rewrite(song);
        if (toStdout)
            run.print(withLineBreaks(song.getText(), song.lineBreak()));
        else if (target.inPlace)
            saveSong(run, file, song);
        else
            saveSong(run, QDir(target.outDir).filePath(QFileInfo(file).fileName()), song);
    }
    return ToolRun::Success;
}
