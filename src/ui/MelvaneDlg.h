#pragma once

#include <QDialog>
#include <QHash>
#include <QPointer>

#include <functional>
#include <optional>

class CChords;
class CFindDlg;
class CInstruments;
class COptions;
class CSong;
class CSongListDlg;
class CSongs;
class CAutoScrollDlg;
class CSongViewDlg;
class QAction;
class QMenu;
class QMenuBar;
class QSplitter;
class QStackedWidget;
class QTabBar;
class QToolBar;

// The main window. It runs modally for the whole session: the song list on
// the left, the song view on the right, the menu and tool bar above. Every
// menu, tool bar and key command arrives at onCommand, which does the work
// or hands it to the pane that owns it. It keeps its placement in the
// settings and is the window a second start brings forward.
class CMelvaneDlg : public QDialog
{
    Q_OBJECT
public:
    enum Tab { LeftTabs, RightTabs };

    // All four must outlive the window.
    CMelvaneDlg(COptions &options, CSongs &songs, CInstruments &instruments, CChords &chords,
                QWidget *parent = nullptr);
    ~CMelvaneDlg() override;


    // Runs a menu, tool bar or key command; a disabled command does nothing.
    void onCommand(int commandId);
    // The Delete key, offered before any pane sees it; true when used.
    bool handleDeleteKey();
    // Whether Space and Backspace step through the songs: the song view is
    // shown and the focus is in the view or the song list.
    bool songKeysApply() const;

    // Selects page `index` of one of the two tab bars and shows it.
    void selectPage(Tab tab, int index);

    // Whether a command may run now, and the check marks of the menus.
    bool isCommandEnabled(int commandId) const;
    void updateCommandStates();
    void updateTransposeMenu();
    void updateCapoMenu();
    void updateSortMenu();
    void updateDisplayMenu();

    // A song of the collection (or none for -1 or a stale index) becomes
    // the shown one. `focusTarget` 1 keeps the focus in the song list.
    void onSongSelected(int index, int focusTarget);
    // The song folder changed on disk: scan again and fill the list.
    void onRefreshSongs();
    // Asked before song files are touched; false cancels. There is no
    // editor yet, so there is never anything to save.
    bool saveEditedSong();
    // Shows the current song transposed by `steps`.
    void setTranspose(int steps);

    // The splitter's left edge in the window, as stored in `xsplitter`.
    int splitterPosition() const;

    CSongListDlg *songList() const { return m_songList; }
    CSongViewDlg *songView() const { return m_view; }
    // The auto-scroll window, once F5 made it; else null.
    CAutoScrollDlg *autoScrollWindow() const { return m_autoScroll; }
    QToolBar *toolBar() const { return m_toolBar; }
    QMenuBar *menuBar() const { return m_menuBar; }
    QTabBar *tabBar(Tab tab) const { return tab == LeftTabs ? m_leftTabs : m_rightTabs; }
    QAction *action(int commandId) const { return m_actions.value(commandId); }
    // The open find dialog, else null.
    CFindDlg *findDialog() const;
    bool isSongListShown() const { return m_songListShown; }
    bool isFullScreenShown() const { return m_fullScreen; }

    void done(int result) override;

signals:
    // Shown for the first time, with the song list filled and sorted; the
    // application then lets other instances find it.
    void published();
    void commandReceived(int commandId);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // ---- building ----
    QAction *commandAction(int commandId);
    void createMenu();
    void createToolBar();
    void createColumns();
    void createTransposeItems(QMenu *transposeMenu);
    void createCapoItems(QMenu *capoMenu);
    void applyPlacement();
    void storePlacement();

    // ---- pages and layout ----
    void leftPageChanged(int index);
    void rightPageChanged(int index);
    void toggleSongList();
    // The left column shows, on its Songs page.
    void showSongsPage();
    void toggleFullScreen();

    // ---- selection ----
    QString captionFor(const CSong &song) const;
    // The list's selection changed: the caption's summary follows, and a
    // song the list's rescan destroyed leaves the view.
    void listSelectionChanged();
    // The view's song when it shows one that is not a PDF, else null.
    CSong *shownTextSong() const;
    bool viewVisible() const;
    // Rescans the collection; the view lets go of its song first, since a
    // rescan destroys every song.
    void refreshSongList();

    // ---- commands ----
    bool runAutoScrollCommand(int commandId);
    void toggleAutoScrollWindow();
    std::optional<bool> autoScrollCommandEnabled(int commandId) const;
    void transposeTo(int steps);
    void toggleAccidental(QChar accidental);
    void saveTransposed();
    void setCapo(int fret);
    void showCapoPopup();
    void setKey();
    void convertNashville(bool toNumbers);
    void sortBy(int sortType);
    void toggleColumn(int *setting);
    void toggleDisplay(int commandId);
    void zoom(int delta);
    void zoomNormal();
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
    void find();
    void findNext();
    void closeFindDialog();
    void openHelpPage(const QString &page);
    void showAbout();

    COptions &m_options;
    CSongs &m_songs;
    CInstruments &m_instruments;
    CChords &m_chords;
    bool m_published = false;

    QMenuBar *m_menuBar = nullptr;
    QToolBar *m_toolBar = nullptr;
    QSplitter *m_splitter = nullptr;
    QWidget *m_leftColumn = nullptr;
    QTabBar *m_leftTabs = nullptr;
    QTabBar *m_rightTabs = nullptr;
    QStackedWidget *m_leftPages = nullptr;
    QStackedWidget *m_rightPages = nullptr;
    CSongListDlg *m_songList = nullptr;
    CSongViewDlg *m_view = nullptr;
    CAutoScrollDlg *m_autoScroll = nullptr;
    QHash<int, QAction *> m_actions;
    QList<QAction *> m_transposeItems; // +6 ... -5
    QList<QAction *> m_capoItems;      // No Capo, 1 ... 9

    bool m_songListShown = true;
    bool m_fullScreen = false;
    bool m_wasMaximized = false;
    int m_xsplitter = 0;

    QPointer<CFindDlg> m_findDialog;
    int m_findSongIndex = 0;
    int m_findTextOffset = 0;
    // A found text to mark when the song list reports the found song.
    struct FoundText {
        int songIndex = -1;
        int start = 0;
        int length = 0;
    } m_foundText;
};
