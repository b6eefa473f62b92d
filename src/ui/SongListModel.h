#pragma once

#include "ui/SortedListCtrl.h"

#include <QAbstractTableModel>
#include <QCollator>

#include <optional>

#include <vector>

class COptions;
class CSongs;
class CSong;

// The rows of the song list: collection indices in display order. Cells are
// read from the songs when shown (a song reads its file on first use), so
// filling the list with 50,000 songs copies nothing but the indices.
class CSongListModel : public QAbstractTableModel, public SortableRows
{
    Q_OBJECT
public:
    enum Column { TitleColumn, SubtitleColumn, KeyColumn, TimeColumn, ColumnCount };
    // Marks a drag as coming from the song list, beside the file URLs.
    static constexpr const char *dragMarkerType = "application/x-Melvane_4BCFE9D1_6D61_4cb6_9D0B_3BB3F643CA81";

    // Both must outlive the model.
    CSongListModel(CSongs &songs, const COptions &options, QObject *parent = nullptr);

    // Replaces the rows; every entry a valid collection index.
    void setRows(std::vector<int> rows);
    void clear() { setRows({}); }
    int songIndex(int row) const { return m_rows.at(size_t(row)); }
    CSong &song(int row) const;
    const std::vector<int> &rows() const { return m_rows; }
    // The text of a cell as shown: the title with a note sign when the song
    // has music, the time only while the time column is on.
    QString cellText(int row, int column) const;
    // Announces new cell texts of the row (a new key, a mark).
    void rowChanged(int row);
    void allRowsChanged();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

    // Compares the cells in the user's locale, ignoring case and, with
    // ignoreAThe, a leading "A " or "The ".
    void sortRows(int column, int secondary, bool ascending) override;
    int rowId(int row) const override { return songIndex(row); }
    int rowOfId(int id) const override;

    // Drops the sort keys kept per song: after a rescan or a date sort (new
    // indices) and whenever song texts may have changed.
    void forgetSortKeys();

private:
    QString songCellText(const CSong &song, int column) const;
    QString songSortText(const CSong &song, int column) const;
    // The song's collation key for a column, made on first use.
    const QCollatorSortKey &sortKey(int songIndex, int column) const;

    CSongs &m_songs;
    const COptions &m_options;
    std::vector<int> m_rows;
    mutable std::vector<int> m_rowOfSong; // built on demand, cleared with the rows
    QCollator m_collator;
    // Per column, by collection index; the settings they were made with.
    mutable std::vector<std::optional<QCollatorSortKey>> m_sortKeys[ColumnCount];
    int m_keysIgnoreAThe = -1;
    int m_keysShowTime = -1;
};
