#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class COptions;
class CSong;
class CSongs;
class QTableView;

// The song list pane: the songs of the collection, filtered by a category
// or a tag, sorted by a column, with the commands that act on the selected
// songs and a watch on the song directory.
class CSongListDlg : public QWidget
{
    Q_OBJECT
public:
    CSongListDlg(CSongs &songs, COptions &options, QWidget *parent = nullptr);
    ~CSongListDlg() override;

    // Fills the combo and the list again after the collection changed.
    void refresh();
    void fillSongList();
    void fillCategoryCombo();
    void fillTagCombo();
    void adjustColumnWidths();
    void applyListFont();

    QList<CSong *> getSelectedSongs() const;
    // The first selected song; stores its path as cursongpath.
    CSong *getSelectedSong();
    // "2 songs, 6:05 total" and the like, for the status bar.
    QString selectionSummary() const;

    // Selects the song with that collection index, switching the filter to
    // all songs when the song is not listed.
    void showSong(int collectionIndex);
    bool selectNeighbour(bool down);
    bool canSelectNeighbour(bool down) const;

    void updateKeyColumn();
    void copySelectionToClipboard();
    void markCurrentSong();
    void markAllSongs();
    void chooseSongDirectory();
    void startDirectoryWatch();
    void stopDirectoryWatch();

    QTableView *listView() const;

    // Asked before song files are touched; false cancels the command.
    std::function<bool()> saveEditedSong = [] { return true; };

signals:
    void songSelected(int collectionIndex, int paneVisible);
    void refreshSongs();
    void sortChanged();
    void addedToPlaylist();

private:
    CSongs &m_songs;
    COptions &m_options;
    QTableView *m_list = nullptr;
};
