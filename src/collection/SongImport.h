#pragma once

#include <QString>
#include <QStringList>

class COptions;

// Songs that come from outside the song folder: new songs, imported and
// dropped files. Every song lands in the song folder (the current category
// when it is a folder of it) under the name its title gives; no name read
// from a file can place it elsewhere.

// A Palm song database by its name: ".pdb" in any case.
bool isPalmDatabasePath(const QString &path);

// Whether a dropped file comes from the song folder: its folder begins, case
// ignored, with the song folder's path. A folder "Songs2" beside "Songs"
// counts too, so a file is never taken in from a copy of the collection.
bool liesInSongFolder(const QString &path, const QString &songFolder);

// The message for a file that could not be read, with the system's reason.
QString readErrorMessage(const QString &path, const QString &reason);

// The text of a new song with this title and subtitle (both may be empty).
QString newSongText(const QString &title, const QString &subtitle);

struct DropResult {
    int stored = 0;
    // A file lay in the song folder: the drop ended there, after the files
    // before it were stored, and the collection needs no rescan for it.
    bool stoppedInside = false;
    // The user chose Cancel at a file that could not be read.
    bool cancelled = false;
};

// Stores the dropped song files in order, skipping files that are no songs
// by their name: a text song is saved in the current category, a PDF copied
// there. cursongpath follows the last stored song. A file that cannot be
// read is reported with OK (go on) and Cancel (end the drop).
DropResult importDroppedFiles(const QStringList &paths, COptions &options);
