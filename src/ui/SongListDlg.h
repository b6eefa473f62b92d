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
class CSongListCommands;
class CSongListModel;
class CSortedListCtrl;
class DirectoryWatch;
class QComboBox;
class QMenu;
class QPushButton;
class QTableView;

// The song list pane: the songs of the collection, filtered by a category
// or a tag chosen in the combo, sorted by a column, and the watch on the
// song directory. The commands on the selected songs live in
// CSongListCommands.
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
    // Both must outlive the pane. The directory watch starts at once.
    CSongListDlg(CSongs &songs, COptions &options, QWidget *parent = nullptr);
    ~CSongListDlg() override;

    // Rescans the collection and fills the combo and the list again,
    // keeping the scroll position.
    void refresh();
    // Fills the rows with the songs the combo selects, in the order of
    // sorttype and sortreverse, and selects the current song (cursongpath).
    void fillSongList();
    // The sort settings were chosen anew (the sort commands): fills the rows
    // in their order, also after a sort by the time column.
    void sortBySettings();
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

    // A command wrote the song's metadata (key, time, capo): its row shows
    // the new values at once and sorts by them from the next sort on.
    void songWritten(const CSong &song);
    // One line per selected song, as the columns show it.
    QString selectionText() const;
    // One line per song: title, subtitle, and key and time when their columns show.
    static QString songsText(const QList<CSong *> &songs, const COptions &options);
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

    // The pane's commands: its context menu, the prompts behind it, its two buttons.
    CSongListCommands &commands() const { return *m_commands; }
    void setTagMode(bool tagMode);
    bool tagMode() const { return m_tagMode; }
    // The collection's categories and tags, in its order.
    QStringList categoryNames();
    QStringList tagNames();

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

    CSongs &m_songs;
    COptions &m_options;
    QPushButton *m_modeButton;
    QComboBox *m_combo;
    QPushButton *m_dirButton;
    CSortedListCtrl *m_list;
    CSongListModel *m_model;
    DirectoryWatch *m_watch;
    std::unique_ptr<CSongListCommands> m_commands;
    QFont m_listFont;
    bool m_tagMode = false;
    bool m_hasUnfiled = false;
    bool m_filling = false;
    // The time column's header sorted the rows last. sorttype cannot say so,
    // and the sort must outlive refills until another sort is chosen.
    bool m_sortedByTime = false;
    int m_announcedSong = -1; // collection index of the last songSelected
    bool m_settingWidths = false;
};
