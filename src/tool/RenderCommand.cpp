/*
 * Implements the render command in two forms, chosen by the --out suffix: a PNG of one song drawn
 * as the song view draws it, or a PDF of several songs printed as the print command prints them.
 * parseRequest takes each option out of the argument list in turn, leaving only files. runRender
 * then checks every file's kind and size before any song is read, applies --diagrams and --chorus
 * to a copy of the options, and either hands off to renderPdf or draws the picture. Unlike export,
 * html and info, any failed file ends the run with InputError.
 */
#include "tool/RenderCommand.h"

#include "chords/Chords.h"
#include "chords/Instruments.h"
#include "platform/Paths.h"
#include "render/PngWriter.h"
#include "render/PrintJob.h"
#include "render/SongPicture.h"
#include "song/Song.h"

#include <QFileInfo>

#include <memory>
#include <optional>
#include <vector>

namespace {

// The byte limit quoted here is largestSongBytes (512 << 10 = 524288), and the pixel limit is
// checked against largestPicturePixels, so this text must change with them.
const char renderUsage[] =
    "Usage: melvane-tool [GLOBAL OPTIONS] render FILE --out OUT.png [--width PX]\n"
    "                    [--height PX] [--dpi N] [--scale N] [--transpose N]\n"
    "                    [--autozoom] [--diagrams] [--chorus bar|indent|shade]\n"
    "       melvane-tool [GLOBAL OPTIONS] render FILE... --out OUT.pdf\n"
    "                    [--page-size A4|Letter] [--transpose N]\n"
    "\n"
    "Lays the song out and draws it as the song view draws it, into a PNG file.\n"
    "Without --autozoom the picture holds the whole song: --width pixels wide\n"
    "(1000) and as tall as the song. With --autozoom it is a window of --width x\n"
    "--height pixels and the song is zoomed (and set in columns) to fit it.\n"
    "\n"
    "  --dpi N          the screen's pixels per inch (96)\n"
    "  --scale N        zoom step, as Zoom + and Zoom - set it (the setting)\n"
    "  --transpose N    semitones up (negative: down)\n"
    "  --diagrams       chord diagrams instead of chord names\n"
    "  --chorus STYLE   chorus decoration: bar, indent or shade (the setting)\n"
    "\n"
    "The song's instrument and tuning apply, as in the window.\n"
    "\n"
    "With OUT.pdf the songs are printed into one PDF as the print command prints\n"
    "them (margins, columns, auto-zoom and diagrams of the print settings), each\n"
    "song from a new page, in the order given. The page size is the locale's (A4,\n"
    "or Letter where US measures are used) unless --page-size says otherwise.\n"
    "\n"
    "Limits: a song file of more than 512 KiB (524288 bytes) is not drawn, nor a\n"
    "picture of more than 30000000 pixels (a song of thousands of lines at its\n"
    "full height): draw such a song with --autozoom, or a smaller --width or\n"
    "--dpi. Both exit with 2 and say which limit the song passed.\n";

// The largest song file drawn: far beyond any song (the largest of a large
// collection is 40 KB), small enough that drawing any text of that size,
// auto-zoom and diagrams included, stays within a second or two.
constexpr qint64 largestSongBytes = 512 << 10;

// The largest picture side accepted: far beyond any window, small enough
// that width x height pixels stay addressable.
constexpr int largestSide = 30000;

// The parsed arguments of one render run. files holds every file, and file is the first of them,
// the one the PNG path draws. chorus stays empty unless --chorus was given, so the setting is
// kept. pageSize matters only for a PDF.
struct RenderRequest
{
    QStringList files;
    QString file;
    bool pdf = false;
    QPageSize::PageSizeId pageSize = QPageSize::A4;
    QString out;
    SongPictureSettings picture;
    std::optional<int> chorus;
    bool diagrams = false;
};

// Takes "--name VALUE" as an integer within [low, high]; false with a usage
// message when the value is missing or out of range.
bool takeNumber(ToolRun &run, QStringList &rest, const QString &name, int low, int high, int *value, bool *error)
{
    // Returns false both when the option is absent and when it is wrong; only error tells the two
    // apart. This is how parseRequest learns whether --height was given.
    const qsizetype at = rest.indexOf(name);
    if (at < 0)
        return false;
    bool ok = false;
    // A missing value leaves ok false, so a trailing "--width" is reported as "render: --width
    // takes a number from 1 to 30000".
    const int number = at + 1 < rest.size() ? rest.at(at + 1).toInt(&ok) : 0;
    if (!ok || number < low || number > high) {
        run.usageError(QStringLiteral("render: %1 takes a number from %2 to %3").arg(name).arg(low).arg(high));
        *error = true;
        return false;
    }
    rest.remove(at, 2);
    *value = number;
    return true;
}

bool parseRequest(ToolRun &run, const QStringList &arguments, RenderRequest *request)
{
    QStringList rest = arguments;
    SongPictureSettings &picture = request->picture;
    picture.zoomStep = run.options.scaleview;
    bool error = false;
    // Only the first occurrence of each option is removed. For "--width 500 --width 600", the
    // second "--width" is still there at the unknown-option check and fails the run.
    const bool heightGiven = takeNumber(run, rest, QStringLiteral("--height"), 1, largestSide, &picture.height, &error);
    takeNumber(run, rest, QStringLiteral("--width"), 1, largestSide, &picture.width, &error);
    takeNumber(run, rest, QStringLiteral("--dpi"), 1, 9600, &picture.dpi, &error);
    takeNumber(run, rest, QStringLiteral("--scale"), -20, 20, &picture.zoomStep, &error);
    takeNumber(run, rest, QStringLiteral("--transpose"), -1000, 1000, &picture.transpose, &error);
    if (error)
        return false;
    picture.autoZoom = rest.removeAll(QStringLiteral("--autozoom")) > 0;
    request->diagrams = rest.removeAll(QStringLiteral("--diagrams")) > 0;

    const qsizetype chorusAt = rest.indexOf(QStringLiteral("--chorus"));
    if (chorusAt >= 0) {
        static const QStringList styles = {QStringLiteral("bar"), QStringLiteral("indent"), QStringLiteral("shade")};
        // The style is the index in styles (bar 0, indent 1, shade 2) and is later stored as the
        // chorus setting. Any other word, or a missing value, gives -1.
        const int style = chorusAt + 1 < rest.size() ? int(styles.indexOf(rest.at(chorusAt + 1))) : -1;
        if (style < 0) {
            run.usageError(QStringLiteral("render: --chorus takes bar, indent or shade"));
            return false;
        }
        request->chorus = style;
        rest.remove(chorusAt, 2);
    }

    const qsizetype outAt = rest.indexOf(QStringLiteral("--out"));
    if (outAt < 0 || outAt + 1 >= rest.size()) {
        run.usageError(QStringLiteral("render needs --out OUT.png"));
        return false;
    }
    request->out = rest.at(outAt + 1);
    rest.remove(outAt, 2);
    // The suffix is compared in lower case, so OUT.PNG and out.Pdf both pass.
    const QString suffix = QFileInfo(request->out).suffix().toLower();
    request->pdf = suffix == u"pdf";
    if (!request->pdf && suffix != u"png") {
        run.usageError(QStringLiteral("render: the output must be a .png or .pdf file"));
        return false;
    }
    // The page size starts from the locale and --page-size overrides it. --page-size with a PNG
    // output is refused, not ignored.
    request->pageSize = localePageSize();
    const qsizetype sizeAt = rest.indexOf(QStringLiteral("--page-size"));
    if (sizeAt >= 0) {
        const QString name = sizeAt + 1 < rest.size() ? rest.at(sizeAt + 1).toLower() : QString();
        if (!request->pdf || (name != u"a4" && name != u"letter")) {
            run.usageError(QStringLiteral("render: --page-size takes A4 or Letter, for a .pdf file"));
            return false;
        }
        request->pageSize = name == u"a4" ? QPageSize::A4 : QPageSize::Letter;
        rest.remove(sizeAt, 2);
    }
    // Auto-zoom fits the song into a window, so the window's height must be given. Without
    // auto-zoom, the height follows from the song.
    if (picture.autoZoom && !heightGiven) {
        run.usageError(QStringLiteral("render: --autozoom needs --height, the window's height"));
        return false;
    }

    for (const QString &argument : rest) {
        if (argument.startsWith(QLatin1String("--"))) {
            run.usageError(QStringLiteral("render: unknown option '%1'").arg(argument));
            return false;
        }
    }
    // A PDF takes one or more files, a PNG exactly one.
    if (rest.isEmpty() || (!request->pdf && rest.size() != 1)) {
        run.usageError(request->pdf ? QStringLiteral("render needs a FILE") : QStringLiteral("render takes one FILE"));
        return false;
    }
    request->files = rest;
    request->file = rest.first();
    return true;
}

// A file render can read and draw in reasonable time; false with the reason
// told when not.
bool checkSongFile(ToolRun &run, const QString &file)
{
    // The checks run in order: readability, then the regular-file test, then the size. For
    // example, a 600000-byte file exceeds 524288 and is refused with both numbers in the message.
    const QString reason = unreadableReason(file);
    if (!reason.isEmpty()) {
        run.inputFailure(file, reason);
        return false;
    }
    // A device or a pipe has no size to check and may never end.
    if (!QFileInfo(file).isFile()) {
        run.inputFailure(file, QStringLiteral("not a regular file"));
        return false;
    }
    const qint64 bytes = QFileInfo(file).size();
    if (bytes > largestSongBytes) {
        run.inputFailure(file, QStringLiteral("the song has %1 bytes; render draws songs of up to %2 bytes")
                                   .arg(bytes)
                                   .arg(largestSongBytes));
        return false;
    }
    return true;
}

// The songs printed into one PDF, each from a new page.
int renderPdf(ToolRun &run, const RenderRequest &request, COptions &options)
{
    // The songs are owned by songs, while printed holds raw pointers into them, so songs must
    // outlive writeSongsPdf.
    std::vector<std::unique_ptr<CSong>> songs;
    std::vector<PrintSong> printed;
    for (const QString &file : request.files) {
        auto song = std::make_unique<CSong>(QFileInfo(file).absoluteFilePath(), options);
        if (song->isPdf()) {
            run.inputFailure(file, QStringLiteral("a PDF song has no text to lay out"));
            return ToolRun::InputError;
        }
        // The transposition is relative: from C to C + n gives n semitones.
        printed.push_back({song.get(), 0, ((request.picture.transpose % 12) + 12) % 12});
        songs.push_back(std::move(song));
    }
    CInstruments instruments(options);
    // Here the instruments are loaded before printing, whereas the PNG path passes the data folder
    // to drawSongPicture instead.
    instruments.load(programDataFolder(programFolder()));
    CChords chords(options, instruments);
    QString error;
    if (!writeSongsPdf(options, instruments, chords, printed, request.pageSize, request.out, &error)) {
        run.inputFailure(request.out, error);
        return ToolRun::InputError;
    }
    return ToolRun::Success;
}

int runRender(ToolRun &run, const QStringList &arguments)
{
    RenderRequest request;
    if (!parseRequest(run, arguments, &request))
        return ToolRun::UsageError;
    // Every file is checked before any is read, so one bad file fails the run before anything is
    // written.
    for (const QString &file : request.files) {
        if (!checkSongFile(run, file))
            return ToolRun::InputError;
    }

    COptions options = run.options;
    if (request.diagrams)
        options.showChordDiagrams = 1;
    if (request.chorus)
        options.chorus = *request.chorus;
    if (request.pdf)
        return renderPdf(run, request, options);
    const CSong song(QFileInfo(request.file).absoluteFilePath(), options);
    if (song.isPdf()) {
        run.inputFailure(request.file, QStringLiteral("a PDF song has no text to lay out"));
        return ToolRun::InputError;
    }
    QSize size;
    // size is read below even when the picture is null, to explain why drawing failed.
    const QImage picture =
        drawSongPicture(options, song, programDataFolder(programFolder()), request.picture, &size);
    if (picture.isNull()) {
        // The area is taken in 64 bits so a tall picture's pixel count cannot overflow int. Above
        // largestPicturePixels, the message names the limit and suggests options that suit the
        // mode; otherwise the image could not be allocated at all.
        const qint64 pixels = qint64(size.width()) * size.height();
        run.inputFailure(request.out,
                         pixels > largestPicturePixels
                             ? QStringLiteral("the picture would be %1 x %2 pixels, more than the %3 pixels a picture "
                                              "may have; %4")
                                   .arg(size.width())
                                   .arg(size.height())
                                   .arg(largestPicturePixels)
                                   .arg(request.picture.autoZoom
                                            ? QStringLiteral("use a smaller --width or --height")
                                            : QStringLiteral("use --autozoom, or a smaller --width or --dpi"))
                             : QStringLiteral("the picture is too large to hold in memory"));
        return ToolRun::InputError;
    }
    QString error;
    if (!writePng(picture, request.out, &error)) {
        run.inputFailure(request.out, error);
        return ToolRun::InputError;
    }
    return ToolRun::Success;
}

} // namespace

ToolCommand renderCommand()
{
    return {"render", renderSummary, renderUsage, runRender, drawingProgramName};
}
