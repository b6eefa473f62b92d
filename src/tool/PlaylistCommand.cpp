/*
 * Implements the playlist command. Each file is loaded as a playlist and printed as one JSON line
 * holding the file, the playlist's name and one object per entry. A playlist that cannot be read
 * or loaded is reported, and the remaining files continue.
 */
#include "tool/PlaylistCommand.h"

#include "playlists/PlayList.h"
#include "tool/JsonOutput.h"

#include <memory>
#include <sstream>

namespace {

const char playlistUsage[] =
    "Usage: melvane-tool [GLOBAL OPTIONS] playlist FILE...\n"
    "\n"
    "Prints one JSON object per playlist file: file, name, entries (each with\n"
    "title, subtitle, key, note and, for notes, text).\n";

Json::Value entryInfo(const CSong &entry)
{
    Json::Value info(Json::objectValue);
    info["title"] = jsonText(entry.getTitle());
    info["subtitle"] = jsonText(entry.getSubtitle());
    // Uses the entry's playlistKey rather than the song's getKey.
    info["key"] = jsonText(entry.playlistKey());
    info["note"] = entry.isNote();
    if (entry.isNote())
        info["text"] = jsonText(entry.getText());
    return info;
}

// The playlist's object, its entries written one by one into the line: a
// playlist of a hundred thousand entries never becomes one tree of values.
// The members come in name order, as in every object the tool writes.
QString playlistLine(const QString &file, const CPlayList &playlist)
{
    const std::unique_ptr<Json::StreamWriter> writer = jsonLineWriter();
    std::ostringstream line;
    // Each writer->write call emits one complete compact value. Only the braces, brackets, commas
    // and member names come from these literals, so they must keep the same shape and name order
    // as jsonLine's output.
    line << "{\"entries\":[";
    for (int i = 0; i < playlist.entryCount(); ++i) {
        // A comma goes before every entry except the first, so an empty playlist gives
        // "entries":[].
        if (i > 0)
            line << ',';
        writer->write(entryInfo(playlist.getEntry(i)), &line);
    }
    line << "],\"file\":";
    writer->write(jsonText(file), &line);
    line << ",\"name\":";
    writer->write(jsonText(playlist.getName()), &line);
    line << '}';
    return QString::fromStdString(line.str());
}

int runPlaylist(ToolRun &run, const QStringList &arguments)
{
    if (arguments.isEmpty())
        return run.usageError(QStringLiteral("playlist needs at least one FILE"));
    for (const QString &file : arguments) {
        CPlayList playlist(run.options);
        const QString reason = unreadableReason(file);
        if (!reason.isEmpty() || !playlist.load(file)) {
            run.inputFailure(file, reason.isEmpty() ? QStringLiteral("Cannot be opened") : reason);
            continue;
        }
        run.printLine(playlistLine(file, playlist));
    }
    return ToolRun::Success;
}

} // namespace

ToolCommand playlistCommand()
{
    return {"playlist", "playlist files as JSON Lines", playlistUsage, runPlaylist};
}
