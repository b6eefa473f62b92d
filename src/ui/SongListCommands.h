#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class COptions;
class CSong;
class CSongListDlg;
class CSongs;
class QMenu;

// The song list pane's commands: its context menu on the selected songs
// (duplicate, playlists, marks, category, tags, delete, properties), the
// prompts behind it, and the pane's mode and folder buttons.
class CSongListCommands
{
public:
    // Commands of the pane's context menu (and of the main window's keys).
    enum Command {
        DuplicateCommand = 32810,
        NewPlaylistCommand = 32782,
        DeleteCommand = 32779, // the main window's
        MarkCurrentCommand = 32826,
        MarkAllCommand = 32827,
        PropertiesCommand = 32781,
        NewTagCommand = 32857,
        ModeCommand = 1048,
        ChooseDirectoryCommand = 1004,
        EmailCommand = 2058, // the main window's
        FirstPlaylistCommand = 9216, // + playlist index, up to 512
        FirstCategoryCommand = 13312, // + category index, up to 200
        FirstTagCommand = 14592, // + tag index, up to 200
    };
    static constexpr int maxPlaylistCommands = 513;
    static constexpr int maxCategoryCommands = 201;
    static constexpr int maxTagCommands = 201;

    // The pane owns this; the collection and the settings outlive both.
    CSongListCommands(CSongListDlg &pane, CSongs &songs, COptions &options);

    // Runs a pane command; false for ids the pane does not handle.
    bool onCommand(int commandId);
    // The context menu for the selected songs; null when none is selected.
    std::unique_ptr<QMenu> createContextMenu();
    // The commands behind the prompts of the context menu.
    void toggleTag(const QString &tag);
    // False when the name is refused (a message says why).
    bool addNewTag(const QString &tag);
    void addToPlaylist(int playlistIndex);
    void addToNewPlaylist(const QString &name);
    void changeCategory(const QString &category);
    void duplicateSong();

private:
    QStringList playlistNames();
    // The category a new song of the current filter goes to.
    QString currentCategoryForNewSong() const;
    bool isCurrentSong(const CSong &song) const;
    void showProperties();
    void promptNewPlaylist();
    void promptNewTag();

    CSongListDlg &m_pane;
    CSongs &m_songs;
    COptions &m_options;
};
