#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class COptions;
class CSong;
class CSongs;
class CSongListModel;
class CSortedListCtrl;
class DirectoryWatch;
class QComboBox;
class QMenu;
class QPushButton;
class QTableView;

// The song list pane: the songs of the collection, filtered by a category
// or a tag chosen in the combo, sorted by a column, with the commands that
// act on the selected songs and the watch on the song directory.
//
// Settings read and written: sourcedir, cursongpath, cursongcategory,
// cursongtag, curplaylist, showKeyColumn, showTimeColumn, colwidth,
// countsongs, ignoreAThe, markedsongcolor, noAutoRefresh, sorttype,
// sortreverse, listfont. The collection's indices change with every rescan
// and date sort; the pane refills its rows whenever it causes either.
class CSongListDlg : public QWidget
{
    Q_OBJECT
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

    // Both must outlive the pane. The directory watch starts at once.
    CSongListDlg(CSongs &songs, COptions &options, QWidget *parent = nullptr);
    ~CSongListDlg() override;

    // Rescans the collection and fills the combo and the list again,
    // keeping the scroll position.
    void refresh();
    // Fills the rows with the songs the combo selects, in the order of
    // sorttype and sortreverse, and selects the current song (cursongpath).
    void fillSongList();
    // Fills the combo of the current mode and the list from the collection
    // as it stands, without a rescan (after a scan made by someone else).
    void refill();
    void fillCategoryCombo();
    void fillTagCombo();
    // Sizes the four columns from the colwidth settings or the texts.
    void adjustColumnWidths();
    void applyListFont();

    // The songs of the selected rows, in row order.
    QList<CSong *> getSelectedSongs() const;
    // The first selected song, or null; stores its path as cursongpath.
    CSong *getSelectedSong();
    // " (2, 6:05)" for two selected songs of 6:05 together; empty for fewer
    // than two or when one of them has no playing time.
    QString selectionSummary() const;

    // Selects the song with that collection index, listing all songs when
    // the current filter hides it.
    void showSong(int collectionIndex);
    // Moves the selection one row; false at the ends.
    bool selectNeighbour(bool down);
    bool canSelectNeighbour(bool down) const;
    // Moves the selection to the first unselected row after the first
    // selected one, else to the last unselected row before it: the song
    // that follows selected songs about to go.
    void selectPastSelection();

    // The selected song's key changed (a transposition, a new key).
    void updateKeyColumn();
    // One line per selected song, as the columns show it.
    QString selectionText() const;
    void copySelectionToClipboard();
    void markCurrentSong();
    void markAllSongs();
    // Asks for a new song directory (the watch paused meanwhile).
    void chooseSongDirectory();
    // Takes `directory` as the song directory, writes the settings, refreshes.
    void applySongDirectory(const QString &directory);
    void startDirectoryWatch();
    void stopDirectoryWatch();
    DirectoryWatch &directoryWatch() const { return *m_watch; }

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
    void setTagMode(bool tagMode);
    bool tagMode() const { return m_tagMode; }

    QTableView *listView() const;
    CSortedListCtrl *sortedList() const { return m_list; }
    CSongListModel *model() const { return m_model; }
    QComboBox *filterCombo() const { return m_combo; }
    QPushButton *modeButton() const { return m_modeButton; }
    QPushButton *directoryButton() const { return m_dirButton; }

    // Column widths of title, subtitle, key and time for a list `clientWidth`
    // wide. `saved` holds the colwidth settings (saved[0] == 0: none);
    // `maxColumnWidth` measures a column's texts; a hidden column gets 0.
    static void computeColumnWidths(int clientWidth, const int saved[4], bool showKey, bool showTime,
                                    const std::function<int(int)> &maxColumnWidth, int widths[4]);
    // Twice the widest text of the column in the list font (0 for no rows).
    int maxColumnWidth(int column) const;

    // Asked before song files are touched; false cancels the command. The
    // main window lets the editor offer to save here.
    std::function<bool()> saveEditedSong = [] { return true; };

signals:
    void songSelected(int collectionIndex, int paneVisible);
    // The song directory changed: once per burst of changes.
    void refreshSongs();
    // The sort changed (header click or fill): update the sort menu checks.
    void sortChanged();
    void addedToPlaylist();
    // The selected rows changed: the caption shows selectionSummary().
    void selectionChanged();
    // Commands of the context menu carried out by the main window (delete, e-mail).
    void mainWindowCommand(int commandId);
    // The collection is about to be rescanned: every song pointer dies now.
    void rescanning();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void onComboChanged(int index);
    void onHeaderSorted(int column);
    void onSelectionChanged();
    void onColumnResized(int column, int oldSize, int newSize);
    void applySortSettings();
    std::vector<int> listedSongIndices() const;
    void selectCurrentSong();
    void updateModeCaption();
    void updateDirectoryTip();
    QStringList categoryNames();
    QStringList tagNames();
    QStringList playlistNames();
    // The category a new song of the current filter goes to.
    QString currentCategoryForNewSong() const;
    bool isCurrentSong(const CSong &song) const;
    void showProperties();
    void promptNewPlaylist();
    void promptNewTag();

    CSongs &m_songs;
    COptions &m_options;
    QPushButton *m_modeButton;
    QComboBox *m_combo;
    QPushButton *m_dirButton;
    CSortedListCtrl *m_list;
    CSongListModel *m_model;
    DirectoryWatch *m_watch;
    QFont m_listFont;
    bool m_tagMode = false;
    bool m_hasUnfiled = false;
    bool m_filling = false;
    int m_announcedSong = -1; // collection index of the last songSelected
    bool m_settingWidths = false;
};
