#pragma once

#include "playlists/PlayList.h"

#include <QString>

#include <memory>
#include <vector>

class COptions;

// A playlist file by its name: ".lst", any case.
bool isPlaylistFile(QStringView name);

// Every playlist of the song directory: the ".lst" files at its top level
// and in its first-level folders, sorted by name (case ignored) after a scan
// and after a create. Owned by the song collection, which scans them again
// after every rescan of its songs. Playlists are addressed by index; a scan
// destroys the old ones.
class CPlayLists
{
public:
    // `options` (the song directory among them) must outlive the playlists.
    explicit CPlayLists(const COptions &options);
    virtual ~CPlayLists() = default;
    CPlayLists(const CPlayLists &) = delete;
    CPlayLists &operator=(const CPlayLists &) = delete;

    // Forgets every playlist and reads them again from the song directory.
    void scan();
    // The same from files a scan of the song directory has already found
    // (the song collection lists the folders once for songs and playlists).
    void loadFiles(const QStringList &paths);
    // A new, empty playlist, saved at once at the top of the song directory
    // (it stays listed when the save failed).
    CPlayList &create(const QString &name);
    // Loads a playlist file and appends it (unsorted); an unreadable file is
    // listed with an empty name.
    CPlayList &loadFile(const QString &path);
    // Moves the playlist's file to the trash (or deletes it where there is
    // none) and drops the playlist. False, with the playlist kept, when the
    // file could not be removed or the index is out of range.
    bool remove(int index);

    int count() const { return int(m_playlists.size()); }
    // 0 <= index < count().
    CPlayList &get(int index) { return *m_playlists.at(size_t(index)); }
    const CPlayList &get(int index) const { return *m_playlists.at(size_t(index)); }
    // The first playlist of that name, case ignored; null when there is none.
    CPlayList *findByName(const QString &name);

    // Gives every entry naming the old title and subtitle (exactly) the new
    // ones, and saves each playlist that changed.
    void updateRenamedSong(const QString &oldTitle, const QString &newTitle, const QString &oldSubtitle,
                           const QString &newSubtitle);

private:
    void loadFolder(const QString &folder, bool withSubFolders);
    void sortByName();

    const COptions &m_options;
    std::vector<std::unique_ptr<CPlayList>> m_playlists;
};
