#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <vector>

class COptions;
class CPlayList;
class CSongs;

// The entries of one playlist as the pane's four columns: title (numbered
// when asked, "?" when the song is gone, the music mark when it has linked
// music), subtitle, key and time. The rows are rebuilt from the playlist by
// reload(); the playlist stays the only state.
class CPlayListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Title, Subtitle, Key, Time, ColumnCount };
    // A drag of rows within the list carries this format; its content
    // (the row numbers) is not read, the selection says which rows move.
    static constexpr const char *rowsType = "application/x-melvane-playlist-rows";

    CPlayListModel(CSongs &songs, const COptions &options, QObject *parent = nullptr);

    // Shows `playlist` (may be null: no rows); it must outlive the model or
    // be replaced first.
    void setPlaylist(CPlayList *playlist);
    CPlayList *playlist() const { return m_playlist; }
    // Builds the rows again from the playlist and the collection.
    void reload();
    // Column 2 of one row, until the next reload.
    void setKeyText(int row, const QString &key);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    // The rows, and the files of the songs they resolve to with the drag
    // marker of the song list, so that a drag out copies the song files.
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;

private:
    struct Row
    {
        QString cells[ColumnCount];
        bool note = false;
        bool ownKey = false;
    };
    Row rowFor(int entryIndex, int *songNumber) const;

    CSongs &m_songs;
    const COptions &m_options;
    CPlayList *m_playlist = nullptr;
    std::vector<Row> m_rows;
};
