#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class COptions;
class CPlayListCommands;
class CPlayList;
class CPlayListModel;
class CPlayListView;
class CSong;
class CSongs;
class DirectoryWatch;
class QComboBox;
class QTableView;

// The Playlists page of the left column: a combo that chooses the current
// playlist (the setting curplaylist) and a table of its entries. Selecting an
// entry tells the main window which song or note to show, and the key the
// entry wants. The playlist model and curplaylist are the only state: the
// table is rebuilt from them after every change, and every change is saved
// at once.
class CPlayListDlg : public QWidget
{
    Q_OBJECT
public:
    // Both must outlive the pane.
    CPlayListDlg(CSongs &songs, COptions &options, QWidget *parent = nullptr);

    // Fills the combo and, when it has a playlist, the table (keeping the row).
    void refresh();
    void fillSongList(bool keepSelection);
    // The playlist the combo chose, else null.
    CPlayList *currentPlaylist() const;
    // The first selected row, else -1.
    int selectedRow() const;
    // Every selected row, ascending.
    QList<int> selectedRows() const;
    void selectRow(int row);
    // Tells the main window again what the selected entry shows (the page
    // came into view, and the view may show another pane's song).
    void reportSelectedEntry();
    // The songs the selected entries resolve to, in row order; notes and
    // songs that are gone are left out.
    QList<CSong *> getSelectedSongs() const;
    // The keys the entries of getSelectedSongs() want, alike in order:
    // the entry's own key, else empty (the song's).
    QStringList selectedEntryKeys() const;
    // Moves the selection one row (Next and Previous Song); false at the ends.
    bool selectNeighbour(bool down);
    bool canSelectNeighbour(bool down) const;
    // One line per song of getSelectedSongs(), as the song list copies them.
    QString selectionText() const;
    void copySelectionToClipboard();

    // Moves the selected entry to `target` (clamped), keeping it selected.
    void moveSelectedTo(int target);
    // Removes every selected entry.
    void removeSelected();
    // The selected entries, in their order, go to `target` (a row before
    // the move; the row count: the end).
    void moveSelectedRowsTo(int target);
    // Flips the selected entry's mark, mirrored to its song, and selects the next row.
    void markCurrent();
    // Marks every entry when one is unmarked, else unmarks them all.
    void markAll();
    // The shown song was transposed to `key` ("" for reset or saved): the
    // selected entry keeps that key, or forgets it when it is the song's own.
    void setEntryKeyFromView(const QString &key);
    // A transposition command ran while this page shows: the entry keeps
    // `shownKey`, or its song's own key after Reset and Save Transposed.
    void followTransposeCommand(int commandId, const QString &shownKey);

    // Asked before song files are written (tags); false cancels. The main
    // window lets the editor offer to save here.
    std::function<bool()> saveEditedSong = [] { return true; };
    // The song folder's watch, paused while song files are written; may be null.
    DirectoryWatch *directoryWatch = nullptr;

    QComboBox *combo() const { return m_combo; }
    QTableView *listView() const;
    CPlayListView *playListView() const { return m_list; }
    CPlayListModel *model() const { return m_model; }
    CPlayListCommands *commands() const { return m_commands; }

signals:
    // `collectionIndex` -1 when the entry's song is gone; `paneVisible` 2 or 0.
    void songSelected(int collectionIndex, int paneVisible);
    void playlistItemSelected(int entryIndex, int paneVisible);
    void setTranspose(int steps);
    // A command the main window carries out (sending the playlist by e-mail).
    void mainWindowCommand(int commandId);

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Ctrl with Home, Up, Down or End moves the selected entry; Ctrl+Space
    // marks it, Ctrl+Shift+Space every entry.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillCombo();
    void comboChanged();
    void entrySelected(int row);
    void saveAndRefill(int selectRow);
    void applyColumnWidths();
    void setEntryMark(int row, bool marked);

    CSongs &m_songs;
    COptions &m_options;
    QComboBox *m_combo = nullptr;
    CPlayListView *m_list = nullptr;
    CPlayListModel *m_model = nullptr;
    CPlayListCommands *m_commands = nullptr;
    bool m_filling = false;
};
