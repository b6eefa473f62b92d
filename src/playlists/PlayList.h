#pragma once

#include "song/Song.h"

#include <QString>

#include <vector>

class COptions;
class SongLookup;

// One playlist: a name and an ordered list of entries, stored as a ".lst"
// text file in the song directory or one of its folders. An entry is a song
// value (a reference by title and subtitle, with an optional playlist key)
// or a note. Entries are copies: they never point into the collection, which
// resolves them by title and subtitle when asked.
//
// The file: the name on the first line, then one line per entry, CR LF after
// every line. A song line is "Title - Subtitle [Key]" (the subtitle and key
// parts only when not empty), a note line is "#" followed by the note's text
// percent-encoded as UTF-8. The split between title and subtitle is made at
// the last " - ", so a subtitle can never hold one (addSong refuses it).
//
// `options` (song directory, writeNonUnicode, ignoreAThe) must outlive the
// playlist and its entries. Failures are return values and trace lines; a
// failed save also shows string 2 through UserPrompt.
class CPlayList
{
public:
    enum SortType { ByTitle = 0, BySubtitle = 1, ByKey = 3 };

    explicit CPlayList(const COptions &options);
    virtual ~CPlayList() = default;
    CPlayList(const CPlayList &) = default;
    CPlayList &operator=(const CPlayList &) = default;

    // Replaces the playlist by the file's content and takes its path. False
    // when the file cannot be opened: the name and entries are then empty.
    bool load(const QString &path);
    // The playlist as its file holds it, every line ended by CR LF.
    QString fileText() const;
    // Writes the file. A playlist without a path is given one first: the
    // name's file name in `subFolder` of the song directory, numbered
    // (Gig0.lst, Gig1.lst ...) when a file of that name exists, so another
    // playlist's file is never replaced. False (with string 2 shown) when
    // nothing was written; the file then keeps its former content.
    bool save(const QString &subFolder = QString());

    // Appends a copy of the song or note. Refused, with a warning, when its
    // subtitle holds " - ": the file could not tell it from the title.
    bool addSong(const CSong &song);
    // Whether an entry has exactly this song's title and subtitle.
    bool contains(const CSong &song) const;
    // Entries by index, 0 to entryCount() - 1; out of range does nothing
    // (getEntry then gives an empty song).
    CSong getEntry(int index) const;
    void setEntry(int index, const CSong &song);
    void removeAt(int index);
    // Moves an entry by `delta` places, clamped to the list.
    void moveEntry(int index, int delta);
    void setEntryKey(int index, const QString &key);

    // Sorts the entries (any other type sorts by title), keeping the former
    // order for undoSort. The key sort uses the keys of the songs the
    // entries name in `songs`. Adding, removing or moving forgets the undo.
    void sortBy(int type, SongLookup &songs);
    // False when there is nothing to undo.
    bool undoSort();

    int songCount() const;
    int entryCount() const { return int(m_entries.size()); }
    // The playing time of all entries; 0 ("unknown") as soon as one song
    // cannot be found in `songs` or has no playing time.
    int totalSeconds(SongLookup &songs) const;

    QString getName() const { return m_name; }
    // The name is the file's first line: line breaks in it become spaces.
    void setName(const QString &name);
    QString getPath() const { return m_path; }
    // A rename's next save writes a new file (the old one stays).
    void clearPath() { m_path.clear(); }
    // The name without the characters "/\:~<>*?", plus ".lst".
    QString fileNameFor() const;
    // Moves the file to the desktop's trash; where there is no trash, the
    // file is deleted (the caller has asked the user). False when the file
    // is still there.
    bool moveFileToRecycleBin() const;

private:
    void appendLine(const QString &line);
    QString entryLine(const CSong &entry) const;
    bool writeFile(QString *error) const;

    const COptions *m_options;
    QString m_name;
    QString m_path;
    std::vector<CSong> m_entries;
    std::vector<CSong> m_undo;
};
