#pragma once

#include <QString>
#include <QWidget>

class COptions;
class CPlayListCommands;
class CPlayList;
class CSong;
class CPlayListModel;
class CSongs;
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
    // The songs of the selected entries that the collection has, in row
    // order; notes and entries whose song is gone are left out.
    QList<CSong *> getSelectedSongs() const;
    void selectRow(int row);

    // Moves the selected entry to `target` (clamped), keeping it selected.
    void moveSelectedTo(int target);
    // Removes every selected entry.
    void removeSelected();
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

    QComboBox *combo() const { return m_combo; }
    QTableView *listView() const { return m_list; }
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
    // Ctrl with Home, Up, Down or End moves the selected entry.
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
    QTableView *m_list = nullptr;
    CPlayListModel *m_model = nullptr;
    CPlayListCommands *m_commands = nullptr;
    bool m_filling = false;
};
