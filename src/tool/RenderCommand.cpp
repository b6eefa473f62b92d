#include "tool/RenderCommand.h"

#include "platform/Paths.h"
#include "render/PngWriter.h"
#include "render/SongPicture.h"
#include "song/Song.h"

#include <QFileInfo>

#include <optional>

namespace {

const char renderUsage[] =
    "Usage: melvane-tool [GLOBAL OPTIONS] render FILE --out OUT.png [--width PX]\n"
    "                    [--height PX] [--dpi N] [--scale N] [--transpose N]\n"
    "                    [--autozoom] [--diagrams] [--chorus bar|indent|shade]\n"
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
    "The song's instrument and tuning apply, as in the window. PDF output\n"
    "arrives with printing.\n"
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

struct RenderRequest
{
    QString file;
    QString out;
    SongPictureSettings picture;
    std::optional<int> chorus;
    bool diagrams = false;
};

// Takes "--name VALUE" as an integer within [low, high]; false with a usage
// message when the value is missing or out of range.
bool takeNumber(ToolRun &run, QStringList &rest, const QString &name, int low, int high, int *value, bool *error)
{
    const qsizetype at = rest.indexOf(name);
    if (at < 0)
        return false;
    bool ok = false;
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
    const QString suffix = QFileInfo(request->out).suffix().toLower();
    if (suffix == u"pdf") {
        run.usageError(QStringLiteral("render: PDF output arrives with printing; write a .png file for now"));
        return false;
    }
    if (suffix != u"png") {
        run.usageError(QStringLiteral("render: the output must be a .png file"));
        return false;
    }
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
    if (rest.size() != 1) {
        run.usageError(QStringLiteral("render takes one FILE"));
        return false;
    }
    request->file = rest.first();
    return true;
}

int runRender(ToolRun &run, const QStringList &arguments)
{
    RenderRequest request;
    if (!parseRequest(run, arguments, &request))
        return ToolRun::UsageError;
    const QString reason = unreadableReason(request.file);
    if (!reason.isEmpty()) {
        run.inputFailure(request.file, reason);
        return ToolRun::InputError;
    }

    // A device or a pipe has no size to check and may never end.
    if (!QFileInfo(request.file).isFile()) {
        run.inputFailure(request.file, QStringLiteral("not a regular file"));
        return ToolRun::InputError;
    }
    const qint64 bytes = QFileInfo(request.file).size();
    if (bytes > largestSongBytes) {
        run.inputFailure(request.file, QStringLiteral("the song has %1 bytes; render draws songs of up to %2 bytes")
                                           .arg(bytes)
                                           .arg(largestSongBytes));
        return ToolRun::InputError;
    }

    COptions options = run.options;
    if (request.diagrams)
        options.showChordDiagrams = 1;
    if (request.chorus)
        options.chorus = *request.chorus;
    const CSong song(QFileInfo(request.file).absoluteFilePath(), options);
    if (song.isPdf()) {
        run.inputFailure(request.file, QStringLiteral("a PDF song has no text to lay out"));
        return ToolRun::InputError;
    }
    QSize size;
    const QImage picture =
        drawSongPicture(options, song, programDataFolder(programFolder()), request.picture, &size);
    if (picture.isNull()) {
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
    return {"render", renderSummary, renderUsage, runRender, true};
}
