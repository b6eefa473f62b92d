/*
 * Shows the collection's playlists in a combo and the chosen playlist's entries in a table driven
 * by CPlayListModel. Each combo item carries its playlist's index in the collection, so
 * currentPlaylist() reads the choice back from item data, while m_options.curplaylist keeps the
 * chosen name across refills. refresh() rebuilds the combo, selects curplaylist again by name and
 * refills the table, and the user's row changes go out as signals to the main window. m_filling is
 * raised whenever the code itself refills or resizes, so the row-change and column-resize handlers
 * ignore those events. Edits go straight to the current playlist and are saved at once, while the
 * context menu and Ctrl shortcuts run through CPlayListCommands.
 */
#include "ui/playlists/PlayListDlg.h"

#include "collection/Songs.h"
#include "platform/StringTable.h"
#include "platform/Trace.h"
#include "platform/UserPrompt.h"
#include "playlists/PlayList.h"
#include "settings/Options.h"
#include "CommandIds.h"
#include "ui/playlists/PlayListCommands.h"
#include "ui/playlists/PlayListModel.h"

#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QTableView>

#include <algorithm>

namespace {

// "Gig (2, 6:00)" -> "Gig": the combo's text without the count.
QString withoutCount(const QString &text, bool counted)
{
    // counted is m_options.countsongs, and the last '(' is the one cut, so "Best (live) (3)"
    // becomes "Best (live)"; without counts the text is returned unchanged.
    const qsizetype open = counted ? text.lastIndexOf(u'(') : -1;
    return open < 0 ? text : text.left(open).trimmed();
}

} // namespace

CPlayListDlg::CPlayListDlg(CSongs &songs, COptions &options, QWidget *parent)
    : QWidget(parent), m_songs(songs), m_options(options)
{
    m_combo = new QComboBox(this);
    m_list = new QTableView(this);
    m_model = new CPlayListModel(songs, options, this);
    m_list->setModel(m_model);
    // Whole rows are selected, several at once, and nothing is edited in place.
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setShowGrid(false);
    m_list->setWordWrap(false);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setSectionsClickable(false);
    m_list->horizontalHeader()->setHighlightSections(false);
    // The row height is the font's height plus 4 pixels.
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 4);
    m_commands = new CPlayListCommands(*this, songs, options);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // Right-click positions arrive in viewport coordinates and are mapped to screen coordinates
    // for the popup.
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_commands->popup(m_list->viewport()->mapToGlobal(pos)); });
    // The filter catches the Ctrl move shortcuts on the table; see eventFilter().
    m_list->installEventFilter(this);
    // activated fires only when the user picks an item, not for the setCurrentIndex() call in
    // fillCombo().
    connect(m_combo, &QComboBox::activated, this, &CPlayListDlg::comboChanged);
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // Rows made current by the code while m_filling is set are ignored, so only the
                // user's moves report an entry.
                if (!m_filling && current.isValid())
                    entrySelected(current.row());
            });
    connect(m_list->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        // Only widths the user sets on the four columns are stored; applyColumnWidths() raises
        // m_filling while it sets them, and widths of 0 or less are dropped.
        if (m_filling || column < 0 || column >= 4 || width <= 0)
            return;
        MV_TRACE("col %d width %d", column, width);
        m_options.colwidth[column] = width;
    });
}

CPlayList *CPlayListDlg::currentPlaylist() const
{
    // The item data is the playlist's collection index at the time the combo was filled, and an
    // empty combo or an out-of-range index gives null; the combo must be refilled after the
    // collection's playlists change.
    const int index = m_combo->currentData().isValid() ? m_combo->currentData().toInt() : -1;
    CPlayLists &playlists = m_songs.playlists();
    return index >= 0 && index < playlists.count() ? &playlists.get(index) : nullptr;
}

void CPlayListDlg::refresh()
{
    MV_TRACE("Showing CPlayListDlg");
    fillCombo();
    // With no playlists the combo is empty, and the table is cleared.
    if (m_combo->currentIndex() < 0) {
        m_model->setPlaylist(nullptr);
        return;
    }
    // curplaylist is taken back from the combo, so when the old name matched nothing it now names
    // the first playlist shown.
    m_options.curplaylist = withoutCount(m_combo->currentText(), m_options.countsongs);
    fillSongList(true);
}

void CPlayListDlg::comboChanged()
{
    if (m_combo->currentIndex() < 0)
        return;
    m_options.curplaylist = withoutCount(m_combo->currentText(), m_options.countsongs);
    // A playlist chosen by the user opens at its first row instead of keeping the old row.
    fillSongList(false);
}

void CPlayListDlg::fillCombo()
{
    m_filling = true;
    m_combo->clear();
    CPlayLists &playlists = m_songs.playlists();
    QList<QPair<QString, int>> items;
    for (int i = 0; i < playlists.count(); ++i) {
        const CPlayList &playlist = playlists.get(i);
        QString text = playlist.getName();
        // With countsongs, each name shows its song count and total time: 2 songs lasting 125
        // seconds give "Gig (2, 2:05)", and with no time only the count is shown.
        if (m_options.countsongs) {
            const int seconds = playlist.totalSeconds(m_songs);
            text = seconds > 0 ? QStringLiteral("%1 (%2, %3:%4)")
                                     .arg(text)
                                     .arg(playlist.songCount())
                                     .arg(seconds / 60)
                                     .arg(seconds % 60, 2, 10, QLatin1Char('0'))
                               : QStringLiteral("%1 (%2)").arg(text).arg(playlist.songCount());
        }
        items.append({text, i});
    }
    // A sorted combo: the playlists by their shown text, case ignored.
    std::stable_sort(items.begin(), items.end(),
                     [](const auto &a, const auto &b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
    // The first item is the default; an item whose name equals curplaylist with case ignored
    // overrides it, and the last such item wins.
    int selected = items.isEmpty() ? -1 : 0;
    for (int i = 0; i < items.size(); ++i) {
        // Each item keeps its collection index i, because sorting changed the order.
        m_combo->addItem(items[i].first, items[i].second);
        if (withoutCount(items[i].first, m_options.countsongs).compare(m_options.curplaylist, Qt::CaseInsensitive) == 0)
            selected = i;
    }
    m_combo->setCurrentIndex(selected);
    m_filling = false;
}

void CPlayListDlg::fillSongList(bool keepSelection)
{
    // The row to keep is read before the model is replaced; with no selection it is 0.
    const int keep = keepSelection ? std::max(selectedRow(), 0) : 0;
    MV_TRACE("CPlayListDlg::fillSongList for %s", qPrintable(m_options.curplaylist));
    m_filling = true;
    // m_filling stops setCurrentIndex() from reporting the row, so filling the table does not
    // change the shown song.
    m_model->setPlaylist(currentPlaylist());
    // A kept row past the new end leaves the table with no selection.
    if (keep < m_model->rowCount()) {
        m_list->selectionModel()->setCurrentIndex(m_model->index(keep, 0), QItemSelectionModel::ClearAndSelect |
                                                                                QItemSelectionModel::Rows);
        m_list->scrollTo(m_model->index(keep, 0));
    }
    m_filling = false;
    applyColumnWidths();
}

QList<CSong *> CPlayListDlg::getSelectedSongs() const
{
    // Rows are sorted so the songs come back in playlist order, whatever order the user selected
    // them in.
    QList<int> rows;
    for (const QModelIndex &index : m_list->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    QList<CSong *> songs;
    const CPlayList *playlist = currentPlaylist();
    if (!playlist)
        return songs;
    for (const int row : rows) {
        const CSong entry = playlist->getEntry(row);
        if (entry.isNote())
            continue;
        // Notes and entries whose song is gone are skipped, so the list can be shorter than the
        // selection.
        if (CSong *song = m_songs.findByTitleSubtitle(entry.getTitle(), entry.getSubtitle()))
            songs.append(song);
    }
    return songs;
}

int CPlayListDlg::selectedRow() const
{
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    int first = -1;
    // Gives the lowest selected row rather than the current index: with rows 5 and 2 selected it
    // returns 2.
    for (const QModelIndex &index : rows)
        first = first < 0 ? index.row() : std::min(first, index.row());
    return first;
}

void CPlayListDlg::selectRow(int row)
{
    // Rows out of range, -1 included, are ignored.
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_list->selectionModel()->setCurrentIndex(m_model->index(row, 0),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_list->scrollTo(m_model->index(row, 0));
}

void CPlayListDlg::entrySelected(int row)
{
    MV_TRACE("CPlayListDlg::OnItemchangedSonglist %d", row);
    CPlayList *playlist = currentPlaylist();
    if (!playlist || row >= playlist->entryCount())
        return;
    // paneVisible is 2 while the pane is shown, else 0.
    const int visible = isVisible() ? 2 : 0;
    const CSong entry = playlist->getEntry(row);
    if (entry.isNote()) {
        // A note is reported by its row in the playlist.
        emit playlistItemSelected(row, visible);
        return;
    }
    const int index = m_songs.indexOfTitleSubtitle(entry.getTitle(), entry.getSubtitle());
    if (index < 0) {
        // A song missing from the collection brings a warning with its title and subtitle, then a
        // report of -1, always with 2.
        showMessage(formatMessage(loadString(16), {entry.getTitle(), entry.getSubtitle()}), UserPrompt::Icon::Warning);
        emit songSelected(-1, 2);
        return;
    }
    emit songSelected(index, visible);
    // The entry's own key is applied after the song is reported: transpositionTo() gives the steps
    // from the song's key, and 0 emits nothing.
    if (entry.playlistKey().isEmpty())
        return;
    const int steps = m_songs.getSong(index).transpositionTo(entry.playlistKey());
    if (steps != 0)
        emit setTranspose(steps);
}

void CPlayListDlg::saveAndRefill(int row)
{
    CPlayList *playlist = currentPlaylist();
    if (!playlist)
        return;
    // The playlist is saved first; the combo is refilled only when it shows counts, since only
    // then does its text depend on the entries.
    playlist->save();
    if (m_options.countsongs)
        fillCombo();
    m_filling = true;
    // The model is rebuilt from the saved playlist under m_filling.
    m_model->setPlaylist(currentPlaylist());
    m_filling = false;
    // The entry that moved is the one shown: no new selection report.
    m_list->blockSignals(true);
    // m_filling keeps the row change made by selectRow() from calling entrySelected().
    m_filling = true;
    selectRow(row);
    m_filling = false;
    m_list->blockSignals(false);
}

void CPlayListDlg::moveSelectedTo(int target)
{
    CPlayList *playlist = currentPlaylist();
    const int row = selectedRow();
    if (!playlist || row < 0)
        return;
    // The target is clamped, so INT_MAX means the last row and negatives the first; moveEntry()
    // takes an offset, so moving row 3 to the top passes -3.
    target = std::clamp(target, 0, playlist->entryCount() - 1);
    if (target == row)
        return;
    playlist->moveEntry(row, target - row);
    // The moved entry stays selected at its new row.
    saveAndRefill(target);
}

void CPlayListDlg::removeSelected()
{
    CPlayList *playlist = currentPlaylist();
    if (!playlist)
        return;
    QList<int> rows;
    for (const QModelIndex &index : m_list->selectionModel()->selectedRows())
        rows.append(index.row());
    if (rows.isEmpty())
        return;
    // Sorting ascending makes the shift equal to k after k removals: rows 2, 5 and 6 remove index
    // 2, then 4, then 4.
    std::sort(rows.begin(), rows.end());
    const int keep = rows.first();
    // Each removal shifts the later rows up by one.
    for (int k = 0; k < rows.size(); ++k)
        playlist->removeAt(rows[k] - k);
    // The first removed row, clamped to the new last entry, is selected next; an emptied playlist
    // gives -1, which selectRow() ignores.
    saveAndRefill(std::min(keep, playlist->entryCount() - 1));
}

void CPlayListDlg::setEntryKeyFromView(const QString &key)
{
    CPlayList *playlist = currentPlaylist();
    const int row = selectedRow();
    if (!playlist || row < 0 || row >= playlist->entryCount())
        return;
    const CSong entry = playlist->getEntry(row);
    // Nothing is written for a note, or when the entry already holds this key.
    if (entry.isNote() || entry.playlistKey() == key)
        return;
    const CSong *song = m_songs.findByTitleSubtitle(entry.getTitle(), entry.getSubtitle());
    // The song's own key needs no entry key.
    playlist->setEntryKey(row, song && song->getKey() == key ? QString() : key);
    playlist->save();
    // The table shows the key that will be played: for an empty key that is the song's own, so
    // resetting a song in G shows G.
    m_model->setKeyText(row, key.isEmpty() && song ? song->getKey() : key);
}

void CPlayListDlg::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (width() <= 0 || height() <= 0)
        return;
    // The combo takes its natural height at the top, and the table fills the rest below a 5-pixel
    // gap, never with a negative height.
    const int comboHeight = m_combo->sizeHint().height();
    m_combo->setGeometry(0, 0, width(), comboHeight);
    m_list->setGeometry(0, comboHeight + 5, width(), std::max(0, height() - comboHeight - 5));
    applyColumnWidths();
}

void CPlayListDlg::applyColumnWidths()
{
    // Title and subtitle are always shown, and the key and time columns follow the options.
    const bool shown[4] = {true, true, bool(m_options.showKeyColumn), bool(m_options.showTimeColumn)};
    // Fallback widths apply until a column has a stored width above 0.
    const int fallback[4] = {180, 140, 50, 50};
    // m_filling keeps these widths out of colwidth, since the resize handler stores only the
    // user's widths.
    m_filling = true;
    for (int column = 0; column < 4; ++column) {
        m_list->setColumnHidden(column, !shown[column]);
        if (shown[column])
            m_list->setColumnWidth(column, m_options.colwidth[column] > 0 ? m_options.colwidth[column] : fallback[column]);
    }
    m_filling = false;
}

bool CPlayListDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only Ctrl on its own counts; with Shift or Alt also held, the key goes on to the table.
        if (key->modifiers() == Qt::ControlModifier) {
            const int command = key->key() == Qt::Key_Home   ? ID_PLAYLIST_MOVE_TOP
                                : key->key() == Qt::Key_Up   ? ID_PLAYLIST_MOVE_UP
                                : key->key() == Qt::Key_Down ? ID_PLAYLIST_MOVE_DOWN
                                : key->key() == Qt::Key_End  ? ID_PLAYLIST_MOVE_BOTTOM
                                                             : 0;
            if (command) {
                // The key runs through the menu's run(), so a disabled move such as Ctrl+Up on the
                // first row does nothing but still consumes the key.
                m_commands->run(command);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CPlayListDlg::setEntryMark(int row, bool marked)
{
    CPlayList *playlist = currentPlaylist();
    // The entry is a copy and is written back with setEntry(); callers make sure a playlist is
    // current.
    CSong entry = playlist->getEntry(row);
    if (entry.isNote() || entry.isMarked() == marked)
        return;
    entry.setMarked(marked);
    playlist->setEntry(row, entry);
    // The mark is mirrored onto the collection's song with the same title and subtitle, when that
    // song exists.
    if (CSong *song = m_songs.findByTitleSubtitle(entry.getTitle(), entry.getSubtitle()))
        song->setMarked(marked);
}

void CPlayListDlg::markCurrent()
{
    CPlayList *playlist = currentPlaylist();
    const int row = selectedRow();
    if (!playlist || row < 0)
        return;
    setEntryMark(row, !playlist->getEntry(row).isMarked());
    // The next row is clamped to the last one, so marking the last entry keeps it selected.
    const int next = std::min(row + 1, m_model->rowCount() - 1);
    m_filling = true;
    // The reload is quiet, but selectRow() runs after m_filling is cleared, so a move to another
    // row is reported and shown.
    m_model->reload();
    m_filling = false;
    selectRow(next);
}

void CPlayListDlg::markAll()
{
    CPlayList *playlist = currentPlaylist();
    if (!playlist)
        return;
    bool anyUnmarked = false;
    // Notes are skipped: when every song entry is already marked they are all unmarked, otherwise
    // every song entry is marked.
    for (int i = 0; i < playlist->entryCount(); ++i)
        anyUnmarked = anyUnmarked || (!playlist->getEntry(i).isNote() && !playlist->getEntry(i).isMarked());
    for (int i = 0; i < playlist->entryCount(); ++i)
        setEntryMark(i, anyUnmarked);
    m_filling = true;
    m_model->reload();
    m_filling = false;
    // The selection is cleared afterwards.
    m_list->clearSelection();
}

void CPlayListDlg::followTransposeCommand(int commandId, const QString &shownKey)
{
    // Reset and Save Transposed leave the song in its own key, which setEntryKeyFromView() stores
    // as an empty entry key; steps up or down, or to a listed key, store the key now shown.
    if (commandId == ID_TRANSPOSE_RESET || commandId == ID_SAVE_TRANSPOSED)
        setEntryKeyFromView(QString());
    else if (commandId == ID_TRANSPOSE_UP || commandId == ID_TRANSPOSE_DOWN
             || (commandId >= ID_TRANSPOSE_FIRST && commandId <= ID_TRANSPOSE_LAST))
        setEntryKeyFromView(shownKey);
}
