#pragma once

#include "platform/TextHash.h"
#include "playlists/PlayLists.h"
#include "playlists/SongLookup.h"
#include "song/Song.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class COptions;

// All songs of the song directory: the files at its top level and in its
// first-level folders (the categories), at most 50,000, one CSong each.
// Scanning lists folders only; a song reads its file when first asked for
// its text or metadata. Songs are addressed by index; a refresh (and a date
// sort) changes the indices and destroys the old songs, so nobody keeps a
// song pointer across one.
class CSongs : public SongRenameListener, public SongLookup
{
public:
    static constexpr int maxSongs = 50000;

    // `options` must outlive the collection and its songs.
    explicit CSongs(const COptions &options);
    ~CSongs() override;
    CSongs(const CSongs &) = delete;
    CSongs &operator=(const CSongs &) = delete;

    // Clears and scans the song directory again.
    void refresh();
    // Destroys every song, after waiting up to 10 s for a save in progress.
    void clear();

    int getCount() const { return int(m_songs.size()); }
    CSong &getSong(int index) { return *m_songs.at(size_t(index)); }
    const CSong &getSong(int index) const { return *m_songs.at(size_t(index)); }
    // The folder the songs were last scanned from.
    QString rootDir() const { return m_rootDir; }

    // All songs for nullopt; else the songs of that category (any case),
    // "" meaning the unfiled songs at the top level.
    int countInCategory(const std::optional<QString> &category) const;

    // Walks the sorted categories (first... rebuilds the list); "" at the end.
    QString firstCategory();
    QString nextCategory();
    // Walks the sorted tags, counting them anew; "" at the end. Shares the
    // walk position with the categories.
    QString firstTag();
    QString nextTag();
    // How many songs carry `tag`, as counted by the last firstTag().
    int getTagCount(const QString &tag) const;

    // The next song of a category (any case) or with a tag (exact), with its
    // index; null when there is none. first... starts over.
    CSong *findFirstInCategory(const QString &category, int *index = nullptr);
    CSong *findNextInCategory(const QString &category, int *index = nullptr);
    CSong *findFirstWithTag(const QString &tag, int *index = nullptr);
    CSong *findNextWithTag(const QString &tag, int *index = nullptr);

    // Orders the songs by file time, oldest first, or newest first with `reverse`.
    void sortByDate(bool reverse);

    // The song a playlist line names: the first with that exact title and
    // subtitle, else the first whose title and subtitle match with blanks
    // and hyphens removed, else the first with that title. Reads the titles
    // of all songs on first use.
    CSong *findByTitleSubtitle(const QString &title, const QString &subtitle) override;
    int indexOfTitleSubtitle(const QString &title, const QString &subtitle);
    // Whether `song` is one of the collection's songs now (a rescan
    // destroys them all, so an old pointer may point at nothing).
    bool contains(const CSong *song) const;

    // The playlists of the song directory, read again by every refresh.
    CPlayLists &playlists() { return m_playlists; }

    // Imports a Palm song database: each record becomes a song saved in the
    // folder of its category, unless a song of that category has the same
    // text already. `currentSongPath` (the caller's cursongpath setting)
    // ends at the song of the last record. False when the file is no song
    // database (after an error message) or has no records; the caller
    // refreshes the collection afterwards.
    bool importPalmDatabase(const QString &path, QString *currentSongPath);

    void songRenamed(const QString &oldTitle, const QString &newTitle, const QString &oldSubtitle,
                     const QString &newSubtitle) override;
    void songTextChanged() override;

private:
    // Appends the songs of one folder (and, at the top, of its folders), up
    // to the limit; the playlist files met on the way go to `playlistFiles`.
    void scan(const QString &relative, int depth, QStringList *playlistFiles);
    CSong *findNext(const std::function<bool(const CSong &)> &matches, int *index);
    void buildTitleHashes();
    // A song of the same category (exactly) with the same text.
    const CSong *findSameSong(const CSong &song);

    const COptions &m_options;
    CPlayLists m_playlists;
    QString m_rootDir;
    int m_findIndex = 0;
    std::vector<std::unique_ptr<CSong>> m_songs;
    int m_listIndex = 0;
    QStringList m_categories;
    QStringList m_tagNames;
    std::unordered_map<QString, int, TextHash> m_tagCounts;

    // Per song, in order, hashes of its title, subtitle and squeezed title
    // and subtitle, so that a lookup compares numbers and reads the strings
    // only of the few songs whose hashes match. Built on demand and dropped
    // whenever a song's text or the song order changes.
    struct TitleHashes {
        size_t title;
        size_t subtitle;
        size_t squeezed;
    };
    std::optional<std::vector<TitleHashes>> m_titleHashes;
};
