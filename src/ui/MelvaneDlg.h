#pragma once

#include "ui/CommandActions.h"
#include "ui/CommandRouter.h"
#include "ui/commands/CommandContext.h"
#include "ui/commands/FindArea.h"
#include "ui/commands/ViewArea.h"

#include <QDialog>

#include <memory>


class CChords;
class CChordArea;
class CCloudArea;
class CEditorArea;
class CFullScreen;
class CInstruments;
class CMusicDlg;
class CPageColumns;
class CPlayerArea;
class CPlayListDlg;
class CPlaylistArea;
class CSongFilesArea;
class COptions;
class CSong;
class CSongEditDlg;
class CSongListDlg;
class CSongs;
class CSongViewDlg;
class CTransposeArea;
class MVCloud;
class QAction;
class QMenu;
class QMenuBar;
class QStackedWidget;
class QTabBar;
class QToolBar;

// The main window, a shell around the panes and the command areas. It runs
// modally for the whole session: the song list on the left, the song view
// on the right, the menu and tool bar above. Every menu, tool bar and key
// command arrives at onCommand, which hands it through the router to the
// command area that registered it. It keeps its placement in the settings
// and is the window a second start brings forward.
class CMelvaneDlg : public QDialog, public CCommandContext
{
    Q_OBJECT
public:
    enum Tab { LeftTabs, RightTabs };

    // All must outlive the window. Without a cloud client the window has
    // no Melvane Cloud menu.
    CMelvaneDlg(COptions &options, CSongs &songs, CInstruments &instruments, CChords &chords,
                MVCloud *cloud = nullptr, QWidget *parent = nullptr);
    ~CMelvaneDlg() override;

    // Runs a menu, tool bar or key command; a disabled command does nothing.
    void onCommand(int commandId) override;
    // The Delete key, offered before any pane sees it; true when used.
    bool handleDeleteKey();
    // Whether Space and Backspace step through the songs: the song view is
    // shown and the focus is in the view or the song list.
    bool songKeysApply() const;

    // Selects page `index` of one of the two tab bars and shows it.
    void selectPage(Tab tab, int index);

    // Whether a command may run now, as its area's rule says.
    bool isCommandEnabled(int commandId) const { return m_router.isEnabled(commandId); }
    // Every command's enabled state and check mark.
    void updateCommandStates() { m_actions->updateStates(); }

    // A song of the collection (or none for -1 or a stale index) becomes
    // the shown one. `focusTarget` 1 keeps the focus in the song list.
    void onSongSelected(int index, int focusTarget);
    // The song folder changed on disk: scan again and fill the list.
    void onRefreshSongs() override;
    void updateCaption() override;
    // The editor offers to save unsaved text; false while its question is
    // open or when the text could not be saved (the command then waits).
    bool saveEditedSong() override;

    // A "mvcloudoauth:" sign-in redirect among a command line's arguments
    // (at start-up or from a later instance) signs the user in; anything
    // else is left alone.
    void completeCloudSignIn(const QStringList &commandLine);
    // The Melvane Cloud commands, or null without a cloud client.
    CCloudArea *cloudArea() const { return m_cloudArea; }

    // The splitter's left edge in the window, as stored in `xsplitter`.
    int splitterPosition() const;

    CSongListDlg *songList() const override { return m_songList; }
    CSongViewDlg *songView() const override { return m_view; }
    CSongEditDlg *songEditor() const override { return m_editor; }
    CPlayListDlg *playlistPane() const override { return m_playlists; }
    // The auto-scroll window, once F5 made it; else null.
    CAutoScrollDlg *autoScrollWindow() const { return m_viewArea->autoScrollWindow(); }
    // The music player, once a Play command made it; else null.
    CMusicDlg *musicWindow() const;
    QToolBar *toolBar() const { return m_toolBar; }
    QMenuBar *menuBar() const { return m_menuBar; }
    QTabBar *tabBar(Tab tab) const { return tab == LeftTabs ? m_leftTabs : m_rightTabs; }
    QAction *action(int commandId) const { return m_actions->action(commandId); }
    // The open find dialog, else null.
    CFindDlg *findDialog() const { return m_find->findDialog(); }
    bool isSongListShown() const override { return m_songListShown; }
    bool isFullScreenShown() const;

    void done(int result) override;

signals:
    // Shown for the first time, with the song list filled and sorted; the
    // application then lets other instances find it.
    void published();
    void commandReceived(int commandId);
    // The options sheet closed; `noscreensaver` may have changed.
    void screenSaverChoiceChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // ---- the command context, for the areas ----
    COptions &options() const override { return m_options; }
    CSongs &songs() const override { return m_songs; }
    QWidget *mainWindow() override { return this; }
    bool isSongsPageCurrent() const override;
    bool viewVisible() const override;
    bool editorVisible() const override;
    CSong *shownTextSong() const override;
    QList<CSong *> chosenSongs() const override;
    bool cloudUserSignedIn() const override;
    void showSongsPage() override;
    void showPlaylistsPage() override;
    void showSong(int collectionIndex, int focusTarget) override { onSongSelected(collectionIndex, focusTarget); }
    void setTranspose(int steps) override;
    void refreshSongList() override;
    void optionsClosed() override;
    QAction *commandAction(int commandId) override { return m_actions->commandAction(commandId); }
    void updateChecks(const QList<int> &commandIds) override { m_actions->updateChecks(commandIds); }

    // ---- building ----
    void createColumns();
    // The areas register their commands; the window's own are the pages,
    // the song list, full screen and Exit.
    void createCommandAreas(QMenu *transposeMenu, QMenu *capoMenu, QMenu *cloudMenu);
    void registerWindowCommands();
    void storePlacement();

    // ---- pages and layout ----
    void leftPageChanged(int index);
    void rightPageChanged(int index);
    void toggleSongList();
    void toggleFullScreen();

    // ---- selection ----
    // The song list's selection summary for the caption, while the list shows.
    QString selectionSummary() const;
    // The caption for a shown song: with the playlist's name while the
    // Playlists page is chosen, else with the song's category.
    QString captionFor(const CSong &song) const;

    COptions &m_options;
    CSongs &m_songs;
    CInstruments &m_instruments;
    CChords &m_chords;
    MVCloud *m_cloud;
    bool m_published = false;

    CCommandRouter m_router;
    CCommandActions *m_actions = nullptr;
    // The areas the window asks for more than their commands.
    CViewArea *m_viewArea = nullptr;
    CPlayerArea *m_playerArea = nullptr;
    CTransposeArea *m_transpose = nullptr;
    CFindArea *m_find = nullptr;
    CChordArea *m_chordArea = nullptr;
    CPlaylistArea *m_playlistArea = nullptr;
    CSongFilesArea *m_songFiles = nullptr;

    QMenuBar *m_menuBar = nullptr;
    QToolBar *m_toolBar = nullptr;
    CPageColumns *m_columns = nullptr;
    QTabBar *m_leftTabs = nullptr;
    QTabBar *m_rightTabs = nullptr;
    QStackedWidget *m_leftPages = nullptr;
    QStackedWidget *m_rightPages = nullptr;
    CSongListDlg *m_songList = nullptr;
    CPlayListDlg *m_playlists = nullptr;
    CSongViewDlg *m_view = nullptr;
    CSongEditDlg *m_editor = nullptr;
    CEditorArea *m_editorArea = nullptr;
    CCloudArea *m_cloudArea = nullptr;

    bool m_songListShown = true;
    std::unique_ptr<CFullScreen> m_fullScreen;
};
