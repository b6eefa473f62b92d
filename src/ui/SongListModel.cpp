/*
 * Serves the song list's rows to a Qt view as collection indices, reading each cell's text from
 * its song only when the view asks for it. Sorting goes through sortRows, which compares collation
 * keys cached per column and collection index. sortKey builds those keys on first use from
 * songSortText. rowChanged, allRowsChanged and forgetSortKeys drop them, as does a change of
 * collection size or of the two settings the keys depend on. setRows and each sort clear the
 * reverse map m_rowOfSong, and rowOfId rebuilds it on its next call; sortRows uses it to move
 * persistent indexes to their songs' new rows.
 */
#include "ui/SongListModel.h"

#include "collection/Songs.h"
#include "platform/StringTable.h"
#include "render/ColorRef.h"
#include "settings/Options.h"

#include <QCollator>
#include <QColor>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <numeric>
#include <optional>

namespace {

// String-table ids of the four column headers, indexed by Column in headerData.
const int stringTitle = 7;
const int stringSubtitle = 8;
const int stringKey = 32;
const int stringTime = 32872;

} // namespace

CSongListModel::CSongListModel(CSongs &songs, const COptions &options, QObject *parent)
    : QAbstractTableModel(parent)
    , m_songs(songs)
    , m_options(options)
    , m_collator(QLocale::system())
{
    // Together with the case folding in sortKey, "abc" and "ABC" get equal keys, so the secondary
    // column decides between them.
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

void CSongListModel::setRows(std::vector<int> rows)
{
    // A reset rather than a layout change, because row count and contents change at once; the
    // reverse map is cleared because it describes the old rows.
    beginResetModel();
    m_rows = std::move(rows);
    m_rowOfSong.clear();
    endResetModel();
}

CSong &CSongListModel::song(int row) const
{
    return m_songs.getSong(songIndex(row));
}

QString CSongListModel::cellText(int row, int column) const
{
    return songCellText(song(row), column);
}

QString CSongListModel::songCellText(const CSong &entry, int column) const
{
    switch (column) {
    case TitleColumn:
        return entry.hasMusic() ? entry.getTitle() + QStringLiteral(" \u266B") : entry.getTitle();
    case SubtitleColumn:
        return entry.getSubtitle();
    case KeyColumn:
        return entry.getKey();
    case TimeColumn:
        // With the time column off the cell is empty, so a sort by time makes every song tie;
        // sortRows drops its keys when this setting changes.
        return m_options.showTimeColumn != 0 ? entry.getDurationText() : QString();
    default:
        return {};
    }
}

QString CSongListModel::songSortText(const CSong &entry, int column) const
{
    // Titles sort by getSortTitle, so the note sign that songCellText appends never affects the
    // order.
    if (column == TitleColumn)
        return entry.getSortTitle();
    // A non-empty time cell is replaced below by the duration padded to ten digits: 150 seconds
    // gives "0000000150" and 605 gives "0000000605", so text order equals length order.
    const QString text = songCellText(entry, column);
    // Playing times sort by length: as text, "10:05" would come before "2:30".
    if (column == TimeColumn && !text.isEmpty())
        return QStringLiteral("%1").arg(entry.getDuration(), 10, 10, QLatin1Char('0'));
    return text;
}

void CSongListModel::rowChanged(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    // Only this song's cached keys are reset, in every column; a column whose cache was never
    // built fails the size check and is skipped.
    for (auto &keys : m_sortKeys) {
        if (size_t(songIndex(row)) < keys.size())
            keys[size_t(songIndex(row))].reset();
    }
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void CSongListModel::allRowsChanged()
{
    // Any song's texts may have changed, so every cached key goes, not only those of the listed
    // rows.
    forgetSortKeys();
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

void CSongListModel::forgetSortKeys()
{
    for (auto &keys : m_sortKeys)
        keys.clear();
}

int CSongListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CSongListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CSongListModel::data(const QModelIndex &index, int role) const
{
    // A rescan by someone else leaves the rows naming songs that are gone
    // until the pane fills again: show nothing rather than read past the end.
    if (!index.isValid() || index.row() >= rowCount() || songIndex(index.row()) >= m_songs.getCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return cellText(index.row(), index.column());
    case Qt::ForegroundRole:
        // Marked songs are drawn in the markedsongcolor setting; others keep the view's default
        // colour.
        if (song(index.row()).isMarked())
            return fromColorRef(m_options.markedsongcolor);
        return {};
    case Qt::UserRole:
        // Gives the collection index behind a row, independent of the current row order.
        return songIndex(index.row());
    default:
        return {};
    }
}

QVariant CSongListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const int titles[ColumnCount] = {stringTitle, stringSubtitle, stringKey, stringTime};
    return section >= 0 && section < ColumnCount ? loadString(titles[section]) : QVariant();
}

Qt::ItemFlags CSongListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

QStringList CSongListModel::mimeTypes() const
{
    return {QStringLiteral("text/uri-list"), QString::fromLatin1(dragMarkerType)};
}

QMimeData *CSongListModel::mimeData(const QModelIndexList &indexes) const
{
    QList<int> rows;
    // The view passes one index per selected cell, so a row selected in four columns arrives four
    // times; the duplicates are dropped.
    for (const QModelIndex &index : indexes) {
        if (index.isValid() && !rows.contains(index.row()))
            rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    QList<QUrl> urls;
    for (int row : rows)
        urls.append(QUrl::fromLocalFile(song(row).getPath()));
    // Returning null means no drag is started.
    if (urls.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    data->setUrls(urls);
    data->setData(QString::fromLatin1(dragMarkerType), QByteArray(1, '\1'));
    return data;
}

const QCollatorSortKey &CSongListModel::sortKey(int songIndex, int column) const
{
    std::vector<std::optional<QCollatorSortKey>> &keys = m_sortKeys[column];
    // When the collection's size differs from the cache, the whole column is refilled with empty
    // slots and every key is rebuilt on demand.
    if (keys.size() != size_t(m_songs.getCount()))
        keys.assign(size_t(m_songs.getCount()), std::nullopt);
    std::optional<QCollatorSortKey> &key = keys[size_t(songIndex)];
    if (!key) {
        QString text = songSortText(m_songs.getSong(songIndex), column);
        // The article is stripped from the sort text only; the cell still shows it.
        if (m_options.ignoreAThe != 0)
            text = CSongs::stripArticle(text);
        // Folded here as well: in the C locale the collator compares code
        // points and would put "apple" after "Zebra".
        key.emplace(m_collator.sortKey(text.toCaseFolded()));
    }
    return *key;
}

void CSongListModel::sortRows(int column, int secondary, bool ascending)
{
    if (column < 0 || column >= ColumnCount || secondary < 0 || secondary >= ColumnCount)
        return;
    // Keys made under other settings would sort by stale text; the starting values of -1 make the
    // first sort record the settings.
    if (m_keysIgnoreAThe != m_options.ignoreAThe || m_keysShowTime != m_options.showTimeColumn) {
        forgetSortKeys();
        m_keysIgnoreAThe = m_options.ignoreAThe;
        m_keysShowTime = m_options.showTimeColumn;
    }
    // Keys, made once per song and column, compare much faster than the
    // texts in the locale; secondary keys are made only for rows that tie.
    std::vector<int> sorted = m_rows;
    // stable_sort keeps rows that tie on both keys in their previous order, so repeated sorts
    // refine rather than scramble each other.
    std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) {
        int result = sortKey(a, column).compare(sortKey(b, column));
        if (result == 0 && secondary != column)
            result = sortKey(a, secondary).compare(sortKey(b, secondary));
        // Descending flips the comparison instead of reversing the result, so ties keep their
        // previous order either way.
        return ascending ? result < 0 : result > 0;
    });

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes (selection, current item) are recorded as song indices before m_rows
    // changes, then mapped to the rows those songs now occupy.
    const QModelIndexList before = persistentIndexList();
    QList<int> beforeIds;
    for (const QModelIndex &index : before)
        beforeIds.append(songIndex(index.row()));
    m_rows = std::move(sorted);
    m_rowOfSong.clear();
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i)
        after.append(index(rowOfId(beforeIds.at(i)), before.at(i).column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int CSongListModel::rowOfId(int id) const
{
    // Built on the first lookup after the rows change, sized by the largest listed index with -1
    // for unlisted songs: rows {5, 2, 9} give ten entries with [5]=0, [2]=1 and [9]=2, so
    // rowOfId(3) returns -1.
    if (m_rowOfSong.empty() && !m_rows.empty()) {
        const int largest = *std::max_element(m_rows.begin(), m_rows.end());
        m_rowOfSong.assign(size_t(largest) + 1, -1);
        for (size_t row = 0; row < m_rows.size(); ++row)
            m_rowOfSong[size_t(m_rows[row])] = int(row);
    }
    return id >= 0 && size_t(id) < m_rowOfSong.size() ? m_rowOfSong[size_t(id)] : -1;
}
