/*
 * Implements the html command. parseRequest pulls --transpose, --no-pictures and --out out of the
 * arguments, leaving only song files. runHtml makes the output folder, turns off both
 * chord-picture settings when pictures are not wanted, and lets exportSongs write one page per
 * song. With more than one file an index page is written last, from the entries of the pages
 * actually written. A song that fails is reported and skipped, so the command still returns
 * Success.
 */
#include "tool/HtmlCommand.h"

#include "chords/Chords.h"
#include "chords/Instruments.h"
#include "platform/Paths.h"
#include "platform/UserPrompt.h"
#include "render/HTMLSongWriter.h"
#include "render/HtmlChordPictures.h"
#include "render/HtmlIndex.h"
#include "render/HtmlPage.h"
#include "song/Song.h"

#include <QDir>
#include <QFileInfo>

namespace {

const char htmlUsage[] =
    "Usage: melvane-tool [GLOBAL OPTIONS] html FILE... --out DIR [--transpose N]\n"
    "                    [--no-pictures]\n"
    "\n"
    "Exports each song as an HTML page into DIR (made when missing), as the\n"
    "window's Export HTML does, and with several songs an index.html that lists\n"
    "their titles, subtitles and keys with links to the pages. Songs whose names\n"
    "give the same page name are numbered: Song.html, Song_2.html ...\n"
    "\n"
    "  --transpose N    semitones up (negative: down), as the song view's\n"
    "                   transposition; the song's capo is taken off\n"
    "  --no-pictures    no chord pictures: chord names only, no pictures at the\n"
    "                   bottom (else the settings htmlchords and htmlshowchords)\n"
    "\n"
    "The song's instrument and tuning choose the chord pictures. PDF songs have\n"
    "no text to export and count as failures.\n";

// The parsed arguments of one html run; pictures stays true unless --no-pictures was given.
struct HtmlRequest
{
    QStringList files;
    QString out;
    int transpose = 0;
    bool pictures = true;
};

bool parseRequest(ToolRun &run, const QStringList &arguments, HtmlRequest *request)
{
    QStringList rest = arguments;
    const qsizetype transposeAt = rest.indexOf(QStringLiteral("--transpose"));
    if (transposeAt >= 0) {
        bool ok = false;
        // The value must follow --transpose. When it is missing, ok stays false and the command
        // fails with the range message.
        request->transpose = transposeAt + 1 < rest.size() ? rest.at(transposeAt + 1).toInt(&ok) : 0;
        if (!ok || request->transpose < -1000 || request->transpose > 1000) {
            run.usageError(QStringLiteral("html: --transpose takes a number from -1000 to 1000"));
            return false;
        }
        rest.remove(transposeAt, 2);
    }
    // removeAll also drops a repeated --no-pictures, so giving it twice is not reported as an
    // unknown option.
    request->pictures = rest.removeAll(QStringLiteral("--no-pictures")) == 0;
    const qsizetype outAt = rest.indexOf(QStringLiteral("--out"));
    if (outAt < 0 || outAt + 1 >= rest.size()) {
        run.usageError(QStringLiteral("html needs --out DIR"));
        return false;
    }
    request->out = rest.at(outAt + 1);
    rest.remove(outAt, 2);
    // Each known option has been removed by now, so any "--" argument still here is unknown.
    for (const QString &argument : rest) {
        if (argument.startsWith(QLatin1String("--"))) {
            run.usageError(QStringLiteral("html: unknown option '%1'").arg(argument));
            return false;
        }
    }
    if (rest.isEmpty()) {
        run.usageError(QStringLiteral("html needs at least one FILE"));
        return false;
    }
    request->files = rest;
    return true;
}

// Exports the songs one by one, each under a page name of its own; returns
// the index entries of the pages written.
QList<HtmlIndexEntry> exportSongs(ToolRun &run, const HtmlRequest &request, COptions &options)
{
    CInstruments instruments(options);
    CChords chords(options, instruments);
    // Without pictures no fingering is looked up: the databases stay unread.
    if (request.pictures)
        instruments.load(programDataFolder(programFolder()));
    HtmlExportView view;
    view.transpose = request.transpose;

    // The writer tells the user through the prompt; here each message is
    // one failure line.
    RecordingUserPrompt prompt;
    CHtmlChordPictures pictures;
    QSet<QString> taken;
    // The index page's name is reserved first, so a song whose page name matches it is renumbered
    // whenever an index will be written.
    if (request.files.size() > 1)
        taken.insert(QString::fromLatin1(htmlIndexPageName));
    QList<HtmlIndexEntry> entries;
    for (const QString &file : request.files) {
        const QString reason = unreadableReason(file);
        if (!reason.isEmpty()) {
            run.inputFailure(file, reason);
            continue;
        }
        const CSong song(QFileInfo(file).absoluteFilePath(), options);
        if (song.isPdf()) {
            run.inputFailure(file, QStringLiteral("a PDF song has no text to export"));
            continue;
        }
        // The song's instrument and tuning are applied only when pictures are drawn, since the
        // instruments were loaded only in that case.
        if (request.pictures)
            applySongInstrument(instruments, chords, song.getInstrument(), song.getTuning());
        CHTMLSongWriter writer(options, instruments, chords, song, request.out, view);
        // taken carries the names handed out so far across the loop, so two songs with the same
        // page name become Song.html and Song_2.html.
        const QString page = uniquePageName(CHTMLSongWriter::pageNameFor(song), &taken);
        writer.setPageName(page);
        writer.setChordPictures(&pictures);
        // The messages are cleared for each song, so every failure is reported against the file
        // that caused it.
        prompt.texts.clear();
        const bool written = writer.write();
        for (const QString &message : std::as_const(prompt.texts))
            run.inputFailure(file, QString(message).replace(u'\n', u' '));
        // Only a page that was written gets an index entry, so the index lists no song whose
        // export failed.
        if (written)
            entries.append({song.getTitle(0), song.getSubtitle(), song.getKey(), page});
    }
    return entries;
}

int runHtml(ToolRun &run, const QStringList &arguments)
{
    HtmlRequest request;
    if (!parseRequest(run, arguments, &request))
        return ToolRun::UsageError;
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(request.out)) {
        run.inputFailure(request.out, QStringLiteral("the folder cannot be made"));
        return ToolRun::InputError;
    }
    COptions options = run.options;
    if (!request.pictures) {
        options.htmlchords = 0;
        options.htmlshowchords = 0;
    }
    const QList<HtmlIndexEntry> entries = exportSongs(run, request, options);
    if (request.files.size() > 1) {
        QString error;
        if (!writeHtmlIndex(options, request.out, entries, &error))
            run.inputFailure(request.out + u'/' + QLatin1String(htmlIndexPageName), error);
    }
    return ToolRun::Success;
}

} // namespace

ToolCommand htmlCommand()
{
    return {"html", htmlSummary, htmlUsage, runHtml, drawingProgramName};
}
