/*
 * Decides what one file's synchronisation step is from its local entry, its cloud entry and, for
 * the three-way rules, its entry from the last synchronisation. The merge rules only add or update
 * by comparing times and sizes, and never delete. The three-way rules also turn a missing side
 * into a deletion when the state shows the file existed before. Each decision carries a trace line
 * built by the text helpers. The local MD5 is asked through the LocalEtag callback only when a
 * rule reaches that test.
 */
#include "cloud/SyncDecision.h"

namespace {

QString text(const char *format, const QString &name)
{
    return QString::fromUtf8(format).arg(name);
}

// Fills %1 with the name, then %2 and %3 with the two times in the order given.
QString text(const char *format, const QString &name, qint32 older, qint32 newer)
{
    return QString::fromUtf8(format).arg(name).arg(older).arg(newer);
}

} // namespace

bool localChangedSince(const CSyncFile &local, const CSyncFile &state, const LocalEtag &localEtag)
{
    // A size difference proves an edit without hashing.
    if (local.size != state.size)
        return true;
    if (local.modified == state.modified)
        return false;
    // A time moved by an upload of the same content is no edit.
    return state.etag.isEmpty() || localEtag() != state.etag;
}

bool remoteChangedSince(const CSyncFile &remote, const CSyncFile &state)
{
    // Etags are compared when both entries have one; otherwise size and time decide, e.g. a state
    // of 100 bytes at time 5 against a cloud copy of 100 bytes at time 7 counts as changed.
    if (!remote.etag.isEmpty() && !state.etag.isEmpty())
        return remote.etag != state.etag;
    return remote.size != state.size || remote.modified != state.modified;
}

SyncDecision mergeLocal(const CSyncFile &local, const CSyncFile *remote)
{
    if (!remote)
        return {SyncStep::Upload, text("%1 was added locally, upload to remote", local.name)};
    // An upload needs a newer, non-empty local file of another size, e.g. cloud 100 bytes at time
    // 5 against local 100 bytes at time 7 only gives Record.
    if (remote->modified < local.modified && remote->size != local.size && local.size != 0)
        return {SyncStep::Upload,
                text("%1 was updated locally, upload to remote %2 < %3", local.name, remote->modified, local.modified)};
    return {SyncStep::Record, QString()};
}

SyncDecision mergeRemote(const CSyncFile *local, const CSyncFile &remote)
{
    if (!local)
        return {SyncStep::Download, text("%1 was added on remote, download from remote", remote.name)};
    // A download happens when the cloud copy is newer or the local file is empty, but never of an
    // empty cloud copy, e.g. local 0 bytes at time 9 against cloud 200 bytes at time 3 still
    // downloads.
    if ((local->modified < remote.modified || local->size == 0) && remote.size != 0)
        return {SyncStep::Download, text("%1 was updated on remote, download from remote %2 < %3", remote.name,
                                         local->modified, remote.modified)};
    return {};
}

SyncDecision threeWayLocal(const CSyncFile &local, const CSyncFile *remote, const CSyncFile *state,
                           const LocalEtag &localEtag)
{
    if (!remote) {
        // The recorded time must exceed 0, or 1 when the local time is 0, e.g. a state at time 1
        // with a local time of 0 is no remote deletion, and a non-empty file is uploaded instead.
        if (state && state->modified > (local.modified == 0 ? 1 : 0))
            return {SyncStep::DeleteLocal, text("File %1 was deleted on remote, delete locally", local.name)};
        // Without a state that shows a deletion, a non-empty file is new and uploaded, while an
        // empty one is left alone.
        if (local.size != 0)
            return {SyncStep::Upload, text("File %1 was added locally, upload to remote", local.name)};
        return {};
    }
    // Both sides edited since the last synchronisation: whichever time is
    // newer, neither edit may be lost (the same edit on both is no conflict).
    if (state && local.size != 0 && remote->size != 0 && remoteChangedSince(*remote, *state)
        && localChangedSince(local, *state, localEtag) && localEtag() != remote->etag)
        return {SyncStep::KeepBoth, text("%1 was changed on both sides, keep both", local.name)};
    // The cloud entry exists here, hence UpdateRemote rather than Upload; an empty cloud copy is
    // always replaced by non-empty local content.
    if ((remote->modified < local.modified || remote->size == 0) && local.size != 0)
        return {SyncStep::UpdateRemote,
                text("%1 was updated locally, upload to remote %2 < %3", local.name, remote->modified, local.modified)};
    // With no state, both sides exist and the local side is not newer, so the local entry is
    // recorded to start the state.
    if (!state)
        return {SyncStep::Record, QString()};
    return {};
}

SyncDecision threeWayRemote(const CSyncFile *local, const CSyncFile &remote, const CSyncFile *state,
                            const LocalEtag &localEtag)
{
    if (!local) {
        // Missing locally: a cloud copy unknown to the state or newer than recorded is new, e.g. a
        // state at time 10 and a cloud copy at time 10 give DeleteRemote instead.
        if (!state || state->modified < remote.modified) {
            if (remote.size != 0)
                return {SyncStep::Download, text("File %1 was added on remote, download from remote", remote.name)};
            return {};
        }
        return {SyncStep::DeleteRemote, text("File %1 was deleted locally, delete remote", remote.name)};
    }
    // The same rule as mergeRemote: cloud newer or local empty, and the cloud copy not empty.
    if ((local->modified < remote.modified || local->size == 0) && remote.size != 0)
        return {SyncStep::Download, text("%1 was updated on remote, download from remote %2 < %3", remote.name,
                                         local->modified, remote.modified)};
    // Another computer's upload keeps the cloud time it announced, so a
    // newer content may come with an older time: the checksum tells.
    if (state && remote.size != 0 && !remote.etag.isEmpty() && !state->etag.isEmpty() && remote.etag != state->etag
        && !localChangedSince(*local, *state, localEtag))
        return {SyncStep::Download, text("%1 was changed on remote, download from remote", remote.name)};
    // A local change is not acted on here; threeWayLocal decides the uploads.
    return {};
}
