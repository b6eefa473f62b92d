/*
 * Implements the sync-state subcommand, which reads one .sync state file, decodes it and prints
 * all its entries as a single JSON object.
 */
#include "tool/SyncStateCommand.h"

#include "formats/SyncState.h"
#include "tool/JsonOutput.h"

#include <QFile>

namespace {

const char syncStateUsage[] =
    "Usage: melvane-tool [GLOBAL OPTIONS] sync-state FILE\n"
    "\n"
    "Prints a folder's .sync state file as one JSON object: entries, each\n"
    "with key, name, etag, size and modified (seconds since 1970).\n";

int runSyncState(ToolRun &run, const QStringList &arguments)
{
    if (arguments.size() != 1)
        return run.usageError(QStringLiteral("sync-state needs one FILE"));
    const QString &path = arguments.first();
    const QString reason = unreadableReason(path);
    QFile file(path);
    SyncFileMap state;
    // The readability check runs before opening, so folders and devices are refused, and its
    // reason wins over the open error. In both cases the command returns Success, and exec yields
    // exit code 2 from the recorded failure.
    if (!reason.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        run.inputFailure(path, reason.isEmpty() ? file.errorString() : reason);
        return ToolRun::Success;
    }
    if (!decodeSyncState(file.readAll(), &state)) {
        run.inputFailure(path, QStringLiteral("Not a valid state file"));
        return ToolRun::Success;
    }
    Json::Value entries(Json::arrayValue);
    // Entries appear in the iteration order of the decoded map, each carrying its map key
    // alongside its fields.
    for (const auto &[key, entry] : state) {
        Json::Value item(Json::objectValue);
        item["key"] = jsonText(key);
        item["name"] = jsonText(entry.name);
        item["etag"] = jsonText(entry.etag);
        item["size"] = entry.size;
        item["modified"] = entry.modified;
        entries.append(item);
    }
    Json::Value line(Json::objectValue);
    line["entries"] = entries;
    run.printLine(jsonLine(line));
    return ToolRun::Success;
}

} // namespace

ToolCommand syncStateCommand()
{
    return {"sync-state", "a .sync state file as JSON", syncStateUsage, runSyncState};
}
