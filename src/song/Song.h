#pragma once

#include "formats/TextFile.h"

#include <QString>
#include <QStringList>

#include <optional>

class COptions;

// Told when a song's title or subtitle may have changed by an edit of its
// text, so that playlist entries can follow. The song collection implements
// it; the song does not own it.
class SongRenameListener
{
public:
    virtual ~SongRenameListener() = default;
    virtual void songRenamed(const QString &oldTitle, const QString &newTitle,
                             const QString &oldSubtitle, const QString &newSubtitle) = 0;
    // Any new text: titles and subtitles may differ from what was looked up before.
    virtual void songTextChanged() {}
};

// One song: a ChordPro file (or a PDF) in the song directory, its text held
// as UTF-16 with CR LF line breaks (written back with the breaks the file
// had), and metadata read lazily from the text and cached. Creating a song from a path touches no file; the file is read
// on the first request for the text or the metadata.
//
// Settings (song directory, current category, writeNonUnicode, instrument,
// current user) are read from the COptions handed in at construction, which
// must outlive the song and its copies. Copies share the options and the
// rename listener. Failures are return values and trace lines; a failed save
// also shows string 2 through UserPrompt.
class CSong
{
public:
    explicit CSong(const COptions &options);
    // A song for an existing file: the category is derived from the path
    // against the song directory, the PDF flag from the extension.
    CSong(const QString &path, const COptions &options);
    // The same for a scan that already knows the category (the folder
    // below the song directory that `path` lies in).
    CSong(const QString &path, const QString &category, const COptions &options);
    virtual ~CSong() = default;
    CSong(const CSong &) = default;
    CSong &operator=(const CSong &) = default;

    QString getPath() const { return m_path; }
    QString getCategory() const { return m_category; }
    // The field only; no file is moved.
    void setCategory(const QString &category) { m_category = category; }
    // Takes `path`, adding ".pro" when it is not a song file name. Category
    // and PDF flag stay as they are.
    void setPath(const QString &path);
    // Seconds since 1970 of the file's last change (cached); the current time
    // for a song without a path or whose file cannot be examined.
    qint64 getFileTime() const;

    bool isPdf() const { return m_isPdf; }
    bool isNote() const { return m_isNote; }
    void setNote(bool note) { m_isNote = note; }
    int listNumber() const { return m_listNumber; }
    void setListNumber(int number) { m_listNumber = number; }
    QString playlistKey() const { return m_playlistKey; }
    void setPlaylistKey(const QString &key) { m_playlistKey = key; }
    void setRenameListener(SongRenameListener *listener) { m_renameListener = listener; }

    // The text, read from the file on first use; "" for a PDF, an unreadable
    // file or an empty one (which is read again on the next call), or the
    // text setText gave, even an empty one.
    QString getText() const;
    // Replaces the text in memory (not the file) and clears the metadata
    // caches. With `announceTitleChange`, tells the rename listener.
    void setText(const QString &text, bool announceTitleChange = false);
    // Clears tags, key, duration and music caches; title and subtitle stay.
    void invalidateCaches();
    // Reads the text from the file again, dropping unsaved edits.
    void reload();
    // The line breaks the text is written with: those the file had when it
    // was read (see dominantLineBreak), or has on disk when the text was
    // replaced unread; LF for a song without a file.
    LineBreak lineBreak() const;
    void setLineBreak(LineBreak lineBreak) { m_lineBreak = lineBreak; }
    // Makes this song from a file outside the collection (no path yet, so
    // the caller decides where it is saved). A PDF is copied into the song
    // directory (current category) instead and takes that path. On failure
    // `error` gets the system's reason.
    bool loadFromFile(const QString &externalPath, QString *error = nullptr);

    // Writes the text to the path, naming a new file first when the song has
    // no path. Returns false when nothing or not all was written; the file
    // then keeps its former content and the user has seen string 2.
    bool save();
    // "Title - Subtitle" without characters that file names cannot hold.
    QString makeFileName(bool withExtension) const;
    // `path`, else the first of base0, base1 ... (keeping its extension) that
    // names no file or names `ownPath` (case ignored): numbered names go on
    // past 1999 rather than replace another file.
    static QString firstFreePath(QString path, const QString &ownPath = QString());

    // Directive access on this song's text (see song/Directives.h).
    bool setDirective(const QString &name, const QString &value);
    // The position just after the title or subtitle directive; the text
    // length when there is none.
    qsizetype headerEnd() const;
    // A walk over the lines of the text; false when there are no more.
    bool firstLine(QString *line);
    bool nextLine(QString *line);

    // Metadata. A PDF has a title (its file name), the subtitle "PDF" and
    // none of the rest.
    QString getTitle(int number = 0) const;
    // What the song sorts by in the list: the sorttitle directive, else the title.
    QString getSortTitle() const;
    QString getSubtitle() const;
    int getDuration() const;
    QString getDurationText() const;
    int getTempo() const;
    double getPauseSeconds() const;
    QStringList getTags() const;
    bool hasTag(const QString &tag) const;
    QString getMusicPath() const;
    bool hasMusic() const;
    QString getInstrument() const;
    QString getTuning() const;
    // The text without chords, remarks and directives (title and subtitle
    // values stay, as lyrics); line breaks are kept.
    QString getLyricsText() const;
    // The text position reached when `lyricsPosition` characters of the
    // lyrics text have been produced.
    qsizetype lyricsTextPosition(qsizetype lyricsPosition) const;

    // The key: the key directive, else the root of the first letter chord
    // (with "m" when it is minor); "" without either.
    QString getKey() const;
    // States the key in the key directive (added when missing); the chords
    // stay as they are.
    void setKey(const QString &key);
    // Semitones from the song's key to `targetKey` (not reduced modulo 12;
    // 0 when either key names no note).
    int transpositionTo(const QString &targetKey) const;
    // The capo fret of the capo directive for this user or instrument; 0 for none.
    int getCapo() const;
    // Writes the capo directive (after the title lines), or removes it for 0.
    void setCapo(int fret);
    // Every distinct chord name of the song: grid chords, then bracket chords.
    QStringList getChords() const;
    bool usesNashvilleNumbers() const;
    // Rewrites every chord (and the key directive) by `semitones`. A null
    // accidental takes the target key's own: flats for F, Bb, Eb ...
    void transposeText(int semitones, QChar accidental);
    // Letter chords to Nashville numbers in the song's key, and back. The key
    // directive stays (and is written when the key came from the first chord),
    // so the numbers can be turned back into the same chords.
    void convertToNashville();
    void convertFromNashville();

    // Metadata setters change the text in memory; the caller saves.
    void setTitle(const QString &title);
    void setSubtitle(const QString &subtitle);
    void setDuration(int seconds);
    void setMusicPath(const QString &path);
    void addTag(const QString &tag);

    // ---- maintenance: marks, tags, categories, file names, export ----

    // With `markpersisted` and a path, the mark is the "marked" directive of
    // the file; otherwise a field lost when the collection is rescanned.
    bool isMarked() const;
    // Stores the mark; in the file it is saved at once. False when it could
    // not be stored (a PDF with marks in files, or a failed save).
    bool setMarked(bool marked);
    // Cuts every "{tag: tag}" out of the text, keeping the line breaks; the
    // caller saves. False when there was none (or the song is a PDF).
    bool removeTag(const QString &tag);
    // Moves the file into the folder of `category` ("" or the song list's
    // pseudo categories: the top level) under the name its title gives,
    // numbered when another file has that name. A song without a path only
    // takes the category. False, with path and category unchanged, when the
    // name is no folder of the song directory or the move failed.
    bool changeCategory(const QString &category);
    // The name the file should take after its title, numbered when another
    // file has it; false when the file already has that name.
    bool proposedFileName(QString *path) const;
    // Renames the file to the proposed name; false when there is none or
    // the rename failed (nothing changes then).
    bool renameFileToTitle();
    // Title and subtitle that the file name gives ("Title - Subtitle" when
    // the song has a title directive); true when the title differs from the
    // song's own. Always false for a PDF or a song without a path.
    bool titleFromFileName(QString *title, QString *subtitle) const;
    // Sets the title (and subtitle) from the file name and saves; true when
    // the title changed and the save succeeded.
    bool renameTitleToFile();
    // Moves the file to the desktop trash. False, with the file where it
    // was, when it cannot be moved there; nothing is ever deleted outright.
    bool deleteFile();
    bool isDeleted() const { return m_deleted; }

    enum class ExportFormat { ChordPro, Text, Tab };
    // ".tab" chords over lyrics, ".txt" lyrics only, anything else ChordPro.
    static ExportFormat exportFormatFor(const QString &path);
    QString exportText(ExportFormat format) const;
    // Writes the export in the format its extension selects (or `format`),
    // encoded as songs are saved. An existing file is replaced only by a
    // complete export. False with the reason in `error` when not written.
    bool exportTo(const QString &path, QString *error = nullptr) const;
    bool exportTo(const QString &path, ExportFormat format, QString *error = nullptr) const;
    // Rewrites the text from chords-over-lyrics (tab) notation to ChordPro.
    void convertTabToChordPro();

private:
    void clearMetadataCaches() const;
    QString computeTitle() const;
    QString computeSubtitle() const;
    void clearTitleCaches();
    // Stops after `limit` characters (no limit when negative); returns the
    // text position reached.
    qsizetype walkLyrics(QString *lyrics, qsizetype limit) const;
    void setOrAddDirective(const QString &name, const QString &value, const QString &added);
    QString pathForNewSong() const;
    // The folder of a category: the song directory for "", else a folder
    // directly below it; none for names like "../x" or "a/b".
    std::optional<QString> categoryFolder(const QString &category) const;
    bool marksInFile() const;
    void createFolders() const;
    bool writeFile(QString *error) const;
    QString keyFromFirstChord() const;

    const COptions *m_options;
    SongRenameListener *m_renameListener = nullptr;

    QString m_path;
    mutable QString m_title;
    mutable QString m_subtitle;
    mutable QString m_key;
    mutable bool m_keyKnown = false; // m_key holds the answer, even an empty one
    mutable int m_duration = 0;
    mutable QStringList m_tags;
    mutable int m_hasMusic = 0; // 0 unknown, 1 yes, -1 no
    mutable qint64 m_fileTime = 0;
    qsizetype m_scanPos = 0;
    bool m_deleted = false;
    int m_marked = 0;
    QString m_category;
    mutable bool m_noTags = false;
    mutable QString m_text;
    // The text was given by setText: an empty one is the song's text, not
    // a file still to read.
    bool m_textSet = false;
    mutable std::optional<LineBreak> m_lineBreak;
    QString m_playlistKey;
    bool m_isPdf = false;
    bool m_isNote = false;
    int m_listNumber = -1;
};
