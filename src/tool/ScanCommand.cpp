/*
 * Implements the scan subcommand: it loads the song directory through the same song collection the
 * song list uses, then prints one JSON object per song, followed by one summary object with every
 * category and the count of each tag. The directory comes from the run's options, so --songdir or
 * the stored setting decides which folder is read.
 */
#include "tool/ScanCommand.h"

#include "collection/Songs.h"
#include "tool/JsonOutput.h"

#include <QDir>
#include <QFileInfo>

namespace {

const char scanUsage[] =
    "Usage: melvane-tool [GLOBAL OPTIONS] scan\n"
    "\n"
    "Scans --songdir (or the stored song directory) as the song list does and\n"
    "prints one object per song in collection order: path (relative, \"/\"\n"
    "separators), category, title, subtitle, key, duration, tags; then one\n"
    "object {\"categories\": [...], \"tags\": {\"TAG\": count}}.\n";

int runScan(ToolRun &run, const QStringList &arguments)
{
    if (!arguments.isEmpty())
        return run.usageError(QStringLiteral("scan takes no arguments"));
    COptions options = run.options;
    // Made absolute so that relativeFilePath below gives paths relative to the folder the songs
    // were found in, whatever the current working directory is.
    options.sourcedir = QFileInfo(options.sourcedir).absoluteFilePath();
    if (!QFileInfo(options.sourcedir).isDir()) {
        run.inputFailure(options.sourcedir, QStringLiteral("No such directory"));
        // Returning Success here still ends the process with exit code 2, because exec turns a
        // recorded input failure into InputError.
        return ToolRun::Success;
    }
    CSongs songs(options);
    songs.refresh();
    const QDir root(options.sourcedir);
    for (int i = 0; i < songs.getCount(); ++i) {
        const CSong &song = songs.getSong(i);
        Json::Value line(Json::objectValue);
        line["path"] = jsonText(root.relativeFilePath(song.getPath()));
        line["category"] = jsonText(song.getCategory());
        line["title"] = jsonText(song.getTitle());
        line["subtitle"] = jsonText(song.getSubtitle());
        line["key"] = jsonText(song.getKey());
        line["duration"] = song.getDuration();
        line["tags"] = jsonTextArray(song.getTags());
        run.printLine(jsonLine(line));
    }
    Json::Value summary(Json::objectValue);
    Json::Value categories(Json::arrayValue);
    // The category and tag walks stop at the first empty name, which this collection's iteration
    // returns when there are no more.
    for (QString category = songs.firstCategory(); !category.isEmpty(); category = songs.nextCategory())
        categories.append(jsonText(category));
    Json::Value tags(Json::objectValue);
    for (QString tag = songs.firstTag(); !tag.isEmpty(); tag = songs.nextTag())
        tags[tag.toStdString()] = songs.getTagCount(tag);
    summary["categories"] = categories;
    summary["tags"] = tags;
    run.printLine(jsonLine(summary));
    return ToolRun::Success;
}

} // namespace

ToolCommand scanCommand()
{
    return {"scan", "the songs of the song directory as JSON Lines", scanUsage, runScan};
}
