#pragma once

#include "formats/SyncFile.h"

#include <QString>

#include <functional>

// What the synchronisation does with one file, decided from its local (L),
// cloud (R) and last-synchronised (S) entries. The rules are plain
// functions so each row can be checked on its own.
enum class SyncStep {
    None,         // nothing
    Record,       // record L, nothing transferred
    Upload,       // upload L; on success record it
    UpdateRemote, // L takes R's etag and time, then upload; on success record L
    Download,     // download R; on success record R
    DeleteLocal,  // delete the local file; on success forget
    DeleteRemote, // delete the cloud copy; on success forget
    KeepBoth,     // both sides changed: the cloud copy goes beside the local file, L is uploaded
};

struct SyncDecision {
    SyncStep step = SyncStep::None;
    QString trace; // the trace line, "" for none

    bool operator==(const SyncDecision &other) const = default;
};

// The MD5 of the local file, asked only when a rule needs the content.
using LocalEtag = std::function<QString()>;

// Without a usable state: nothing is ever deleted.
SyncDecision mergeLocal(const CSyncFile &local, const CSyncFile *remote);
SyncDecision mergeRemote(const CSyncFile *local, const CSyncFile &remote);

// With the state of the last synchronisation.
SyncDecision threeWayLocal(const CSyncFile &local, const CSyncFile *remote, const CSyncFile *state,
                           const LocalEtag &localEtag);
SyncDecision threeWayRemote(const CSyncFile *local, const CSyncFile &remote, const CSyncFile *state,
                            const LocalEtag &localEtag);

// Whether a side holds other content than the state recorded.
bool localChangedSince(const CSyncFile &local, const CSyncFile &state, const LocalEtag &localEtag);
bool remoteChangedSince(const CSyncFile &remote, const CSyncFile &state);
