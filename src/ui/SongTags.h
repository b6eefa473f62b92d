#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class CSong;
class CSongs;

// Tag edits on the songs a pane has chosen, alike from the song list's menu
// and the playlist's. The callers pause the directory watch and ask the
// editor to save first; these only change and write the songs.

// The collection's tags, in its order.
QStringList collectionTagNames(CSongs &songs);
// Adds `tag` to every song when one of them lacks it, else removes it from
// them all; each song is saved. A PDF holds no tags and is skipped.
void toggleSongTag(QList<CSong *> songs, const QString &tag);
// Whether `tag` can be written as "{tag: name}" (no closing brace, no line
// break); a message says why not.
bool acceptTagName(const QString &tag);
// Adds `tag` to each song lacking it (PDFs skipped) and saves it.
void addSongTag(QList<CSong *> songs, const QString &tag);
