#pragma once

#include <QString>

// Whether a file name is a song by its extension: pro, txt, chopro, cho, tab,
// chordpro, crd, cpm or pdf (any case). Chord database files, whose names
// contain ".chords.txt", are not songs.
bool isSongFile(QStringView name);

// A PDF song: at least 5 characters ending in ".pdf", any case.
bool isPdfPath(const QString &path);
