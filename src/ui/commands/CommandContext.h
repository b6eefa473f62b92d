#pragma once

#include <QList>

class COptions;
class CPlayListDlg;
class CSong;
class CSongEditDlg;
class CSongListDlg;
class CSongViewDlg;
class CSongs;
class QAction;
class QWidget;

// What a command area may use of the main window: the settings, the
// collection, the two panes, and the few things only the window decides,
// such as which page shows and when the collection is scanned again. The
// window implements it; an area never reaches the window's layout.
class CCommandContext
{
public:
    virtual COptions &options() const = 0;
    virtual CSongs &songs() const = 0;
    virtual CSongListDlg *songList() const = 0;
    virtual CSongViewDlg *songView() const = 0;
    virtual CSongEditDlg *songEditor() const = 0;
    virtual CPlayListDlg *playlistPane() const = 0;
    // The window itself: the parent of the areas' dialogs and popups.
    virtual QWidget *mainWindow() = 0;

    // The left column shows (whichever page).
    virtual bool isSongListShown() const = 0;
    // The left column's page is the song list, shown or hidden.
    virtual bool isSongsPageCurrent() const = 0;
    // The song view is the shown page of the right column.
    virtual bool viewVisible() const = 0;
    // The song editor is the shown page of the right column.
    virtual bool editorVisible() const = 0;
    // The view's song when it shows one that is not a PDF, else null.
    virtual CSong *shownTextSong() const = 0;
    // The songs a command on "the chosen songs" works on: the playlist's
    // selected entries while the Playlists page shows, else the song list's
    // selected songs.
    virtual QList<CSong *> chosenSongs() const = 0;
    // A Melvane Cloud user is signed in (Refresh then synchronises).
    virtual bool cloudUserSignedIn() const = 0;

    // The left column shows, on its Songs page.
    virtual void showSongsPage() = 0;
    // The left column shows, on its Playlists page.
    virtual void showPlaylistsPage() = 0;
    // A song of the collection (-1: none) becomes the shown one; focus
    // target 1 keeps the focus in the song list.
    virtual void showSong(int collectionIndex, int focusTarget) = 0;
    // The shown song, transposed by `steps` as the transposition commands do.
    virtual void setTranspose(int steps) = 0;
    // Rescans the collection; the view lets go of its song first, since a
    // rescan destroys every song.
    virtual void refreshSongList() = 0;
    // The caption follows the shown song (a new title or playing time).
    virtual void updateCaption() = 0;
    // The song folder changed on disk: scan again and fill the list.
    virtual void onRefreshSongs() = 0;
    // Asked before song files are touched or the editor's song is replaced:
    // the editor offers to save unsaved text. False cancels the command
    // (the save question is open, or the text could not be saved).
    virtual bool saveEditedSong() = 0;
    // The options sheet has closed: the lists and tabs take the list font,
    // the chord windows redraw, the shown list refills and the screen saver
    // follows `noscreensaver`.
    virtual void optionsClosed() = 0;

    // The one action of a command id, made on first use; areas add their
    // numbered items to the menus with it.
    virtual QAction *commandAction(int commandId) = 0;
    // Sets the check marks of these commands from their check rules, for
    // changes that arrive outside a command.
    virtual void updateChecks(const QList<int> &commandIds) = 0;
    // Runs a command as if chosen from the menu.
    virtual void onCommand(int commandId) = 0;

protected:
    ~CCommandContext() = default;
};
