#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class CCommandContext;
class CCommandRouter;
class COptions;
class CSong;
class CSongListDlg;
class CSongViewDlg;

// The commands on the song list and the song files: open a folder, delete,
// copy, marks, sort, columns, refresh, the two batch renames, the song's
// properties, and the previous and next song.
class CSongFilesArea : public QObject
{
    Q_OBJECT
public:
    // Registers the commands with `router`. The context and its panes must
    // outlive the area; `parent` is the window.
    CSongFilesArea(CCommandContext &context, CCommandRouter &router, QObject *parent);

    // Delete with the focus on the shown song list deletes the selected
    // songs (after asking); false when the key is not the list's.
    bool handleDeleteKey();

private:
    // What the list reports beyond its commands: rescans, selections, the
    // commands of its menu that the window carries out.
    void connectSongList();
    // The list's selection changed: the caption's summary follows, and a
    // song the list's rescan destroyed leaves the view.
    void listSelectionChanged();
    void registerSelectionCommands(CCommandRouter &router);
    void registerListCommands(CCommandRouter &router);
    // The list shows, on its Songs page: the commands on its rows apply.
    bool listShown() const;
    // The shown editor's text control has the focus and a selection.
    bool editorHasSelection() const;
    void sortBy(int sortType);
    void updateSortMenu();
    void toggleColumn(int *setting);
    void deleteSelectedSongs();
    void renameFiles();
    void renameTitles();
    // One of the two batch renames: its message strings, and per song the
    // change it would make (false: none) and the change itself.
    struct BatchRename
    {
        int doneString = 0;
        int confirmString = 0;
        std::function<bool(const CSong &, QString *before, QString *after)> propose;
        std::function<bool(CSong &)> apply;
    };
    void runBatchRename(const BatchRename &rename);
    QList<CSong *> songsForRenaming() const;

    CCommandContext &m_context;
    COptions &m_options;
    CSongListDlg *m_songList;
    CSongViewDlg *m_view;
};
