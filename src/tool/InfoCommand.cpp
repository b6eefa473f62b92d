#include "tool/InfoCommand.h"

#include "song/Song.h"

#include <QFileInfo>

#include <json/json.h>

namespace {

const char infoUsage[] =
    "Usage: melvane-tool [GLOBAL OPTIONS] info FILE...\n"
    "\n"
    "Prints one JSON object per song file: file, category, title, subtitle, key,\n"
    "capo, duration, durationText, tempo, pauseSeconds, tags, chords, musicPath,\n"
    "instrument, tuning, nashville, marked, isPdf. The category is derived\n"
    "against --songdir (empty for a file outside it).\n";

Json::Value text(const QString &value)
{
    return Json::Value(value.toStdString());
}

Json::Value textArray(const QStringList &values)
{
    Json::Value array(Json::arrayValue);
    for (const QString &value : values)
        array.append(text(value));
    return array;
}

// Marks come with the song maintenance operations; until then "marked"
// prints false.
Json::Value songInfo(const QString &file, const CSong &song)
{
    Json::Value info(Json::objectValue);
    info["file"] = text(file);
    info["category"] = text(song.getCategory());
    info["title"] = text(song.getTitle());
    info["subtitle"] = text(song.getSubtitle());
    info["key"] = text(song.getKey());
    info["capo"] = song.getCapo();
    info["duration"] = song.getDuration();
    info["durationText"] = text(song.getDurationText());
    info["tempo"] = song.getTempo();
    info["pauseSeconds"] = song.getPauseSeconds();
    info["tags"] = textArray(song.getTags());
    info["chords"] = textArray(song.getChords());
    info["musicPath"] = text(song.getMusicPath());
    info["instrument"] = text(song.getInstrument());
    info["tuning"] = text(song.getTuning());
    info["nashville"] = song.usesNashvilleNumbers();
    info["marked"] = false;
    info["isPdf"] = song.isPdf();
    return info;
}

int runInfo(ToolRun &run, const QStringList &arguments)
{
    if (arguments.isEmpty())
        return run.usageError(QStringLiteral("info needs at least one FILE"));
    // The category is derived from absolute paths, so relative forms of the
    // file and the song directory agree.
    COptions options = run.options;
    if (!options.sourcedir.isEmpty())
        options.sourcedir = QFileInfo(options.sourcedir).absoluteFilePath();

    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    for (const QString &file : arguments) {
        const QFileInfo fileInfo(file);
        const QString reason = unreadableReason(file);
        if (!reason.isEmpty()) {
            run.inputFailure(file, reason);
            continue;
        }
        const CSong song(fileInfo.absoluteFilePath(), options);
        run.printLine(QString::fromStdString(Json::writeString(builder, songInfo(file, song))));
    }
    return ToolRun::Success;
}

} // namespace

ToolCommand infoCommand()
{
    return {"info", "song metadata as JSON Lines", infoUsage, runInfo};
}
