/*
 * Builds a table model over one playlist: reload() runs rowFor() over every entry and caches one
 * Row of display strings per entry, and data() serves those cached strings with colours taken from
 * the options. rowFor() looks up each entry that is not a note in the song collection by title and
 * subtitle, and copies the collection's mark back into the playlist as it goes. The drag side
 * packs the selected row numbers, and the files of the songs found, into mime data. Drops are
 * accepted only in the row format, so only reordering from within the list gets through.
 */
#include "ui/playlists/PlayListModel.h"

#include "collection/Songs.h"
#include "platform/StringTable.h"
#include "playlists/PlayList.h"
#include "render/ColorRef.h"
#include "settings/Options.h"
#include "ui/SongListModel.h"

#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace {

// Minutes are unpadded and seconds are padded to two digits: 185 gives "3:05" and 3600 gives
// "60:00". A zero or negative duration gives an empty cell.
QString timeText(int seconds)
{
    return seconds > 0 ? QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'))
                       : QString();
}

} // namespace

CPlayListModel::CPlayListModel(CSongs &songs, const COptions &options, QObject *parent)
    : QAbstractTableModel(parent), m_songs(songs), m_options(options)
{
}

void CPlayListModel::setPlaylist(CPlayList *playlist)
{
    m_playlist = playlist;
    // The rows are rebuilt at once, so a null playlist leaves an empty model.
    reload();
}

void CPlayListModel::reload()
{
    // The reset brackets the whole rebuild, so views drop every cached index instead of getting
    // signals row by row.
    beginResetModel();
    m_rows.clear();
    if (m_playlist) {
        // One counter is threaded through every rowFor call, so notes take no number: song, note,
        // song gives "1 …", the note, then "2 …".
        int songNumber = 1;
        for (int i = 0; i < m_playlist->entryCount(); ++i)
            m_rows.push_back(rowFor(i, &songNumber));
    }
    endResetModel();
}

CPlayListModel::Row CPlayListModel::rowFor(int entryIndex, int *songNumber) const
{
    CSong entry = m_playlist->getEntry(entryIndex);
    Row row;
    // Notes are never looked up in the collection; they keep their own title and duration and get
    // no key.
    row.note = entry.isNote();
    QString title = entry.getTitle();
    // The number is added to the displayed title only; the lookup below uses the entry's plain
    // title, so numbering never affects matching.
    if (!row.note && m_options.numberSongsInPlaylist)
        title = QStringLiteral("%1 %2").arg((*songNumber)++).arg(title);
    row.cells[Subtitle] = entry.getSubtitle();
    if (row.note) {
        row.cells[Title] = title;
        if (m_options.showTimeColumn)
            row.cells[Time] = timeText(entry.getDuration());
        return row;
    }
    // An entry resolves to a song only by an exact title and subtitle pair.
    CSong *song = m_songs.findByTitleSubtitle(entry.getTitle(), entry.getSubtitle());
    // An unresolved entry is flagged with "?" before its title and after its subtitle, and gets no
    // key or time.
    if (!song) {
        row.cells[Title] = QStringLiteral("?") + title;
        row.cells[Subtitle] += u'?';
        return row;
    }
    // rowFor is const but writes through the playlist pointer; only a changed mark is written, so
    // reloading a playlist whose marks already agree writes nothing.
    if (entry.isMarked() != song->isMarked()) {
        // The entry shows the collection's mark; marks never reach the file.
        entry.setMarked(song->isMarked());
        m_playlist->setEntry(entryIndex, entry);
    }
    // An empty playlist key means the song's own key applies; ownKey drives the exchanged colours
    // in data().
    row.ownKey = !entry.playlistKey().isEmpty();
    row.cells[Key] = row.ownKey ? entry.playlistKey() : song->getKey();
    // A song with linked music gets a trailing music sign after its title, which may already be
    // numbered.
    row.cells[Title] = song->hasMusic() ? title + QStringLiteral(" \u266B") : title;
    if (m_options.showTimeColumn)
        row.cells[Time] = timeText(song->getDuration());
    return row;
}

void CPlayListModel::setKeyText(int row, const QString &key)
{
    // Rows outside the cache are ignored.
    if (row < 0 || row >= rowCount())
        return;
    m_rows[size_t(row)].cells[Key] = key;
    // ownKey is worked out again from the playlist entry, not from the text passed in, so the
    // colours follow whether the entry really holds its own key.
    m_rows[size_t(row)].ownKey = m_playlist && !m_playlist->getEntry(row).playlistKey().isEmpty();
    // Every column of the row is announced as changed, though only the key cell and its colours
    // differ.
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

int CPlayListModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CPlayListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CPlayListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount)
        return {};
    const Row &row = m_rows[size_t(index.row())];
    const QColor text = fromColorRef(m_options.textfont.fgcolor);
    const QColor background = fromColorRef(m_options.textfont.bgcolor);
    // An entry's own key shows with the colours exchanged.
    const bool exchanged = row.ownKey && index.column() == Key;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // Tooltips repeat the cell text, so a cut-off cell can still be read in full.
        return row.cells[index.column()];
    case Qt::ForegroundRole:
        // A note's title takes the marked-song colour. Note rows never set ownKey, so their other
        // cells keep the normal colours.
        if (row.note && index.column() == Title)
            return fromColorRef(m_options.markedsongcolor);
        return exchanged ? background : text;
    case Qt::BackgroundRole:
        return exchanged ? text : background;
    case Qt::UserRole:
        // Rows match playlist entries one to one, so the row number doubles as the entry index.
        return index.row();
    default:
        return {};
    }
}

QVariant CPlayListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The header texts come from the string table, with one id per column in Column order.
    static const int titles[ColumnCount] = {7, 8, 32, 32872};
    return section >= 0 && section < ColumnCount ? loadString(titles[section]) : QVariant();
}

Qt::ItemFlags CPlayListModel::flags(const QModelIndex &index) const
{
    // The invalid index stands for the space outside the rows, so drops there are allowed too.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled
           | Qt::ItemNeverHasChildren;
}

Qt::DropActions CPlayListModel::supportedDropActions() const
{
    return Qt::CopyAction;
}

QStringList CPlayListModel::mimeTypes() const
{
    return {QString::fromLatin1(rowsType), QStringLiteral("text/uri-list"),
            QString::fromLatin1(CSongListModel::dragMarkerType)};
}

QMimeData *CPlayListModel::mimeData(const QModelIndexList &indexes) const
{
    if (!m_playlist)
        return nullptr;
    QList<int> rows;
    for (const QModelIndex &index : indexes) {
        // The indexes may name several columns of one row; each row is kept once, and rows past
        // the playlist's end are skipped.
        if (index.isValid() && index.row() < m_playlist->entryCount() && !rows.contains(index.row()))
            rows.append(index.row());
    }
    if (rows.isEmpty())
        return nullptr;
    // Sorting makes the row list ascending whatever the order of selection: selecting 5, then 0,
    // then 2 gives "0 2 5".
    std::sort(rows.begin(), rows.end());
    QByteArray rowText;
    QList<QUrl> urls;
    for (int row : rows) {
        rowText += QByteArray::number(row) + ' ';
        const CSong entry = m_playlist->getEntry(row);
        // Notes still count in the row list but add no file.
        if (entry.isNote())
            continue;
        if (const CSong *song = m_songs.findByTitleSubtitle(entry.getTitle(), entry.getSubtitle()))
            urls.append(QUrl::fromLocalFile(song->getPath()));
    }
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(rowsType), rowText.trimmed());
    // The song list's drag marker is set only when at least one file is carried, so a drag of
    // notes or unresolved entries offers no files.
    if (!urls.isEmpty()) {
        data->setUrls(urls);
        data->setData(QString::fromLatin1(CSongListModel::dragMarkerType), QByteArray(1, '\1'));
    }
    return data;
}

bool CPlayListModel::canDropMimeData(const QMimeData *data, Qt::DropAction, int, int, const QModelIndex &) const
{
    // External file drops lack the row format and are refused; a null data pointer also gives
    // false.
    return data && data->hasFormat(QString::fromLatin1(rowsType));
}
