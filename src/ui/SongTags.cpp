#include "ui/SongTags.h"

#include "collection/Songs.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"
#include "song/Song.h"

#include <algorithm>

namespace {

const int stringBadTag = 40303;

void dropPdfs(QList<CSong *> &songs)
{
    songs.removeIf([](const CSong *song) { return song->isPdf(); });
}

} // namespace

QStringList collectionTagNames(CSongs &songs)
{
    QStringList names;
    for (QString name = songs.firstTag(); !name.isEmpty(); name = songs.nextTag())
        names.append(name);
    return names;
}

void toggleSongTag(QList<CSong *> songs, const QString &tag)
{
    dropPdfs(songs);
    const bool add = std::any_of(songs.begin(), songs.end(), [&](const CSong *song) { return !song->hasTag(tag); });
    for (CSong *song : songs) {
        if (add && !song->hasTag(tag))
            song->addTag(tag);
        else if (!add)
            song->removeTag(tag);
        song->save();
    }
}

bool acceptTagName(const QString &tag)
{
    // The tag becomes "{tag: name}" in the song, which cannot hold a closing
    // brace or a line break: the song would carry another tag than the one named.
    if (tag.contains(u'}') || tag.contains(u'\n') || tag.contains(u'\r')) {
        showMessage(formatMessage(loadString(stringBadTag), {tag}), UserPrompt::Icon::Warning);
        return false;
    }
    return true;
}

void addSongTag(QList<CSong *> songs, const QString &tag)
{
    dropPdfs(songs);
    for (CSong *song : songs) {
        if (song->hasTag(tag))
            continue;
        song->addTag(tag);
        song->save();
    }
}
