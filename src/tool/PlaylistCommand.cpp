#include "tool/PlaylistCommand.h"

#include "playlists/PlayList.h"
#include "tool/JsonOutput.h"

#include <utility>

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
    info["key"] = jsonText(entry.playlistKey());
    info["note"] = entry.isNote();
    if (entry.isNote())
        info["text"] = jsonText(entry.getText());
    return info;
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
        Json::Value entries(Json::arrayValue);
        for (int i = 0; i < playlist.entryCount(); ++i)
            entries.append(entryInfo(playlist.getEntry(i)));
        Json::Value line(Json::objectValue);
        line["file"] = jsonText(file);
        line["name"] = jsonText(playlist.getName());
        line["entries"] = std::move(entries);
        run.printLine(jsonLine(line));
    }
    return ToolRun::Success;
}

} // namespace

ToolCommand playlistCommand()
{
    return {"playlist", "playlist files as JSON Lines", playlistUsage, runPlaylist};
}
