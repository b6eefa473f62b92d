#pragma once

#include "formats/SyncFile.h"

#include <QByteArray>
#include <QByteArrayView>

// The ".sync" state file of a synchronised folder: the files as they stood
// after the last synchronisation, in the object archive layout the program
// has always written (little-endian counts, tagged class records, strings of
// 16-bit characters).

// The file's bytes for `state`, entries in the map's order.
QByteArray encodeSyncState(const SyncFileMap &state);

// Reads the whole of `bytes` into `state`. A damaged or truncated file, or
// one with bytes after its last entry, gives false and an empty map: a state
// used in part would turn files it lost into deletions.
bool decodeSyncState(QByteArrayView bytes, SyncFileMap *state);

// Reads the state file at `path`; false (and an empty map) when it is
// missing, unreadable or damaged.
bool readSyncState(const QString &path, SyncFileMap *state);

// Replaces the state file at `path` only once the new one is complete.
bool writeSyncState(const QString &path, const SyncFileMap &state, QString *error);
