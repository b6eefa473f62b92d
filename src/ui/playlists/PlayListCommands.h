#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>

class COptions;
class CPlayListDlg;
class CSong;
class CSongs;
class QMenu;

// The playlist pane's context menu and the commands behind it: moves,
// duplicates, marks, other playlists and tags for the entries' songs,
// removal, notes, sorts, and the new, duplicated, renamed, deleted or
// explored playlist. Every change is saved at once and the pane refilled.
class CPlayListCommands : public QObject
{
    Q_OBJECT
public:
    // The numbered items: the playlists under Add to Playlist, the tags under Tags.
    static constexpr int firstPlaylistCommand = 9216;
    static constexpr int maxPlaylistCommands = 513;
    static constexpr int firstTagCommand = 14592;
    static constexpr int maxTagCommands = 201;
    static constexpr int newTagCommand = 32857;

    CPlayListCommands(CPlayListDlg &pane, CSongs &songs, COptions &options);

    // The menu at `globalPos`, its items greyed as the selection allows.
    void popup(const QPoint &globalPos);
    // Builds the menu without showing it (the caller owns it).
    QMenu *createMenu();
    // Runs a command of the menu; false for an id it does not know.
    bool run(int commandId);
    bool isEnabled(int commandId) const;

    // The commands behind the prompts, given the entered text.
    void addNote(const QString &text);
    void newPlaylist(const QString &name);
    void duplicatePlaylist(const QString &name);
    void renamePlaylist(const QString &name);
    void deletePlaylist();
    // Adds the selected entries' songs to playlist `index` of the collection.
    void addToPlaylist(int index);
    // Tag `index` of the collection on or off for the selected entries' songs.
    void toggleTag(int index);
    // False when the name is refused (a message says why).
    bool addNewTag(const QString &tag);

    // Opens the file manager on the playlist's file; replaced by tests.
    std::function<bool(const QString &path)> explore;

private:
    void duplicateSong();
    void addNumberedMenus(QMenu *menu);
    void promptNewTag();
    // The song the one selected entry resolves to, else null.
    CSong *selectedSong() const;
    void sort(int type);
    void undoSort();
    // The one-line prompt; empty when cancelled.
    QString prompt(const QString &caption, const QString &text);

    CPlayListDlg &m_pane;
    CSongs &m_songs;
    COptions &m_options;
};
