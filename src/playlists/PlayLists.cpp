/*
 * Keeps the playlists of the song directory, each held by a unique_ptr so that a reference from
 * create or loadFile still names the same playlist after later pushes and sorts, which move only
 * the pointers. scan and loadFiles both clear the list, load each ".lst" file through loadFile and
 * then sort by name. loadFolder goes down one folder level only. create and updateRenamedSong
 * write files through CPlayList::save. remove deletes the file before dropping the entry, so the
 * list and the disk stay in step.
 */
#include "playlists/PlayLists.h"

#include "platform/DirectoryListing.h"
#include "platform/Trace.h"
#include "settings/Options.h"

#include <algorithm>

// Only the ending is compared, so a file named just ".lst" counts too.
bool isPlaylistFile(QStringView name)
{
    return name.endsWith(QStringView(u".lst"), Qt::CaseInsensitive);
}

CPlayLists::CPlayLists(const COptions &options)
    : m_options(options)
{
}

void CPlayLists::scan()
{
    m_playlists.clear();
    MV_TRACE("Scanning %s for playlists\n", qPrintable(m_options.sourcedir));
    // With no song directory set, nothing is read and the list stays empty.
    if (!m_options.sourcedir.isEmpty())
        loadFolder(m_options.sourcedir, true);
    sortByName();
}

void CPlayLists::loadFiles(const QStringList &paths)
{
    m_playlists.clear();
    for (const QString &path : paths)
        loadFile(path);
    sortByName();
}

void CPlayLists::loadFolder(const QString &folder, bool withSubFolders)
{
    for (const DirectoryEntry &entry : listDirectory(folder)) {
        const QString &path = entry.path;
        if (entry.isDir) {
            // Passing false on the way down means only the top level and its first-level folders
            // are read; deeper folders are skipped.
            if (withSubFolders)
                loadFolder(path, false);
        } else if (isPlaylistFile(entry.name())) {
            loadFile(path);
        }
    }
}

void CPlayLists::sortByName()
{
    // Stable, so that playlists of the same name keep the listing's order.
    std::stable_sort(m_playlists.begin(), m_playlists.end(), [](const auto &a, const auto &b) {
        return a->getName().compare(b->getName(), Qt::CaseInsensitive) < 0;
    });
}

CPlayList &CPlayLists::create(const QString &name)
{
    auto playlist = std::make_unique<CPlayList>(m_options);
    playlist->setName(name);
    // The save's result is not checked, so the playlist is listed even when its file could not be
    // written.
    playlist->save();
    // Taken before the move empties the unique_ptr; the object itself stays where it is, so the
    // reference survives the push and the sort.
    CPlayList &created = *playlist;
    m_playlists.push_back(std::move(playlist));
    sortByName();
    return created;
}

CPlayList &CPlayLists::loadFile(const QString &path)
{
    auto playlist = std::make_unique<CPlayList>(m_options);
    // A failed load is not checked: the playlist is appended anyway, with an empty name.
    playlist->load(path);
    m_playlists.push_back(std::move(playlist));
    // Not sorted here; scan and loadFiles sort once after all files are in.
    return *m_playlists.back();
}

bool CPlayLists::remove(int index)
{
    if (index < 0 || index >= count())
        return false;
    // The file goes first, and the playlist is dropped only once the file is gone, so a failure
    // leaves both in place.
    if (!get(index).moveFileToRecycleBin()) {
        MV_TRACE("Playlist file %s could not be removed\n", qPrintable(get(index).getPath()));
        return false;
    }
    // Every later playlist's index drops by one.
    m_playlists.erase(m_playlists.begin() + index);
    return true;
}

CPlayList *CPlayLists::findByName(const QString &name)
{
    // A linear search. With duplicate names, the first in the current order wins.
    const auto found = std::find_if(m_playlists.begin(), m_playlists.end(), [&](const auto &playlist) {
        return playlist->getName().compare(name, Qt::CaseInsensitive) == 0;
    });
    return found == m_playlists.end() ? nullptr : found->get();
}

void CPlayLists::updateRenamedSong(const QString &oldTitle, const QString &newTitle, const QString &oldSubtitle,
                                   const QString &newSubtitle)
{
    for (const auto &playlist : m_playlists) {
        bool changed = false;
        // setEntry keeps the count unchanged, so every entry is visited exactly once.
        for (int i = 0; i < playlist->entryCount(); ++i) {
            CSong entry = playlist->getEntry(i);
            // Notes are skipped, and the match is exact and case-sensitive on both the title and
            // the subtitle.
            if (entry.isNote() || entry.getTitle() != oldTitle || entry.getSubtitle() != oldSubtitle)
                continue;
            MV_TRACE("Updating playlist %s to %s %s\n", qPrintable(playlist->getName()), qPrintable(newTitle),
                     qPrintable(newSubtitle));
            entry.setTitle(newTitle);
            entry.setSubtitle(newSubtitle);
            playlist->setEntry(i, entry);
            changed = true;
        }
        // One save per changed playlist, however many of its entries matched.
        if (changed)
            playlist->save();
    }
}
