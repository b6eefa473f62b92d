#pragma once

#include <QString>

#include <optional>

class CSong;

// Where a music file chosen for a song ends up.
struct MusicPlacement {
    // The file the song plays from now on.
    QString file;
    // The song's music path: relative to the song folder with "/" between
    // folders; empty for a PDF, which finds its music by its own name.
    QString link;
};

// Puts `musicFile` where `song` (in `songFolder`) plays it from. A PDF gets a
// copy beside it under its own name with the music's extension, replacing
// the music it had. Another song links a file inside the song folder where
// it lies, and a file from elsewhere by a copy in the song folder's top
// level, under a free name when another file has its name. Nothing is copied
// onto itself or onto a file with the same bytes. Empty, with the reason in
// `error`, when the copy failed; every file is then as it was.
std::optional<MusicPlacement> placeMusicFile(const CSong &song, const QString &musicFile,
                                             const QString &songFolder, QString *error);

// Stores the music path and, when the song states no playing time yet,
// `seconds` (when above 0) as its playing time; writes the song. A PDF is
// left as it is: its music is found by name. False when the save failed.
bool linkSongWithMusic(CSong &song, const MusicPlacement &placement, int seconds);
