/*
 * Implements the info command. Each readable file argument is opened as a song, using a copy of
 * the run's options, and printed as one JSON line of its metadata. An unreadable file is reported
 * as an input failure and the remaining files still run.
 */
#include "tool/InfoCommand.h"

#include "song/Song.h"
#include "tool/JsonOutput.h"

#include <QFileInfo>


namespace {

const char infoUsage[] =
    "Usage: melvane-tool [GLOBAL OPTIONS] info FILE...\n"
    "\n"
    "Prints one JSON object per song file: file, category, title, subtitle, key,\n"
    "capo, duration, durationText, tempo, pauseSeconds, tags, chords, musicPath,\n"
    "instrument, tuning, nashville, marked, isPdf. The category is derived\n"
    "against --songdir (empty for a file outside it).\n";

// The file member keeps the argument as given, while the song itself is opened from the absolute
// path.
Json::Value songInfo(const QString &file, const CSong &song)
{
    Json::Value info(Json::objectValue);
    info["file"] = jsonText(file);
    info["category"] = jsonText(song.getCategory());
    info["title"] = jsonText(song.getTitle());
    info["subtitle"] = jsonText(song.getSubtitle());
    info["key"] = jsonText(song.getKey());
    info["capo"] = song.getCapo();
    info["duration"] = song.getDuration();
    info["durationText"] = jsonText(song.getDurationText());
    info["tempo"] = song.getTempo();
    info["pauseSeconds"] = song.getPauseSeconds();
    info["tags"] = jsonTextArray(song.getTags());
    info["chords"] = jsonTextArray(song.getChords());
    info["musicPath"] = jsonText(song.getMusicPath());
    info["instrument"] = jsonText(song.getInstrument());
    info["tuning"] = jsonText(song.getTuning());
    info["nashville"] = song.usesNashvilleNumbers();
    info["marked"] = song.isMarked();
    info["isPdf"] = song.isPdf();
    return info;
}

int runInfo(ToolRun &run, const QStringList &arguments)
{
    // An empty argument list is the only usage error: info has no options to parse, so every
    // argument is taken as a file.
    if (arguments.isEmpty())
        return run.usageError(QStringLiteral("info needs at least one FILE"));
    // The category is derived from absolute paths, so relative forms of the
    // file and the song directory agree.
    COptions options = run.options;
    if (!options.sourcedir.isEmpty())
        options.sourcedir = QFileInfo(options.sourcedir).absoluteFilePath();
    // "marked" is read from the files, whatever the setting says.
    options.markpersisted = 1;

    for (const QString &file : arguments) {
        // fileInfo is built here only to give the song its absolute path.
        const QFileInfo fileInfo(file);
        const QString reason = unreadableReason(file);
        if (!reason.isEmpty()) {
            run.inputFailure(file, reason);
            continue;
        }
        const CSong song(fileInfo.absoluteFilePath(), options);
        // PDF songs are printed too, with isPdf true, whereas export and html refuse them.
        run.printLine(jsonLine(songInfo(file, song)));
    }
    return ToolRun::Success;
}

} // namespace

ToolCommand infoCommand()
{
    return {"info", "song metadata as JSON Lines", infoUsage, runInfo};
}
