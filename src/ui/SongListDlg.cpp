/*
 * Runs the song list pane: a mode button that switches between category and tag filters, a combo
 * of filter entries, a directory button, and a sortable table over a model whose rows are
 * collection indices. refresh rescans the collection from disk and calls refill, which rebuilds
 * the combo; onComboChanged stores the chosen filter in the options, and fillSongList rebuilds the
 * rows, sorts them and reselects the song whose path the options hold. The options are the shared
 * state, read and written throughout for the current category, tag, song path, sort and column
 * widths. A directory watch triggers refreshSongs, and the pane's own writes pause it.
 * Context-menu commands are passed to CSongListCommands.
 */
#include "ui/SongListDlg.h"

#include "collection/Songs.h"
#include "platform/StringTable.h"
#include "platform/Trace.h"
#include "settings/Options.h"
#include "ui/DirectoryWatch.h"
#include "ui/SongListCommands.h"
#include "ui/SongListModel.h"
#include "ui/SongTags.h"
#include "ui/SortedListCtrl.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace {

const int stringSelectSongDirectory = 1;
const int stringAllSongs = 10;
const int stringTags = 32850;
const int stringCategories = 32851;
const int stringSongsWithoutTags = 32867;
const int stringUnfiled = 32873;

// The system's single border, between the list's columns.
const int border = 1;
const int minimumNarrowColumn = 10;
const int maxTipLength = 79;

// With counts shown, "Rock" and 12 give "Rock (12)"; with counts off, just "Rock".
QString withCount(const QString &name, int count, bool showCount)
{
    return showCount ? QStringLiteral("%1 (%2)").arg(name).arg(count) : name;
}

// The combo keeps each entry's name beside its text: a name that itself
// ends in " (n)" is never mistaken for a count.
QString entryName(const QComboBox *combo, int index)
{
    // Index -1, which an empty combo reports, gives an empty name.
    return index < 0 ? QString() : combo->itemData(index).toString();
}

} // namespace

CSongListDlg::CSongListDlg(CSongs &songs, COptions &options, QWidget *parent)
    : QWidget(parent)
    , m_songs(songs)
    , m_options(options)
    , m_modeButton(new QPushButton(this))
    , m_combo(new QComboBox(this))
    , m_dirButton(new QPushButton(QStringLiteral("..."), this))
    , m_list(new CSortedListCtrl(this))
    , m_model(new CSongListModel(songs, options, this))
    , m_watch(new DirectoryWatch(options, this))
    , m_commands(std::make_unique<CSongListCommands>(*this, songs, options))
{
    // The combo can shrink to about four characters instead of growing to fit its longest entry.
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(4);
    // Inside the main window's dialog the buttons would otherwise take Enter
    // pressed anywhere in the window.
    m_modeButton->setAutoDefault(false);
    m_dirButton->setAutoDefault(false);
    // Just wide enough for the three dots plus 16 pixels of padding.
    m_dirButton->setFixedWidth(m_dirButton->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(5);
    top->addWidget(m_modeButton);
    top->addWidget(m_combo, 1);
    top->addWidget(m_dirButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);

    m_list->setModel(m_model);
    // Rows can be dragged out as copies; nothing can be dropped into the list.
    m_list->setDragEnabled(true);
    m_list->setDragDropMode(QAbstractItemView::DragOnly);
    m_list->setDefaultDropAction(Qt::CopyAction);
    m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The computed widths must hold: a Key or Time column with nothing in it
    // is narrower than the header's own minimum, which would push the list
    // wider than its window.
    m_list->horizontalHeader()->setMinimumSectionSize(minimumNarrowColumn);
    // The filter receives the viewport's resizes, which drive the column widths (see eventFilter).
    m_list->viewport()->installEventFilter(this);

    // The mode button runs the same command as the menu, which flips m_tagMode through setTagMode.
    connect(m_modeButton, &QPushButton::clicked, this,
            [this] { m_commands->onCommand(CSongListCommands::ModeCommand); });
    connect(m_dirButton, &QPushButton::clicked, this, &CSongListDlg::chooseSongDirectory);
    connect(m_combo, &QComboBox::currentIndexChanged, this, &CSongListDlg::onComboChanged);
    connect(m_list, &CSortedListCtrl::sortedByHeader, this, &CSongListDlg::onHeaderSorted);
    connect(m_list, &CSortedListCtrl::rowSelectionChanged, this, &CSongListDlg::onSelectionChanged);
    connect(m_list->horizontalHeader(), &QHeaderView::sectionResized, this, &CSongListDlg::onColumnResized);
    connect(m_watch, &DirectoryWatch::changed, this, &CSongListDlg::refreshSongs);

    // Tag mode is restored from whether a tag filter was saved.
    m_tagMode = !m_options.cursongtag.isEmpty();
    updateModeCaption();
    updateDirectoryTip();
    applyListFont();
    m_list->setColumnHidden(CSongListModel::KeyColumn, m_options.showKeyColumn == 0);
    m_list->setColumnHidden(CSongListModel::TimeColumn, m_options.showTimeColumn == 0);
    // The watch starts only after the widgets are set up; the destructor stops it.
    startDirectoryWatch();
}

CSongListDlg::~CSongListDlg()
{
    MV_TRACE("CSongListDlg OnDestroy");
    stopDirectoryWatch();
}

QTableView *CSongListDlg::listView() const
{
    return m_list;
}

// ---- filling ----------------------------------------------------------------

void CSongListDlg::refresh()
{
    // Remembers the top visible row so it can be scrolled back into view after the rescan.
    const int topRow = m_list->rowAt(0);
    updateModeCaption();
    updateDirectoryTip();
    // A rescan destroys every song, the editor's too.
    if (!saveEditedSong())
        return;
    // The rows name songs by index: they go before the rescan destroys the songs.
    m_model->clear();
    emit rescanning();
    m_songs.refresh();
    refill();

    // The old top row is restored only if the new list is still that long. The selected row is
    // then brought into view, which may scroll again.
    if (topRow >= 0 && topRow < m_model->rowCount()) {
        m_list->scrollTo(m_model->index(topRow, 0), QAbstractItemView::PositionAtTop);
    }
    const int selected = m_list->firstSelectedRow();
    if (selected >= 0)
        m_list->scrollTo(m_model->index(selected, 0));
}

// Rebuilds from the collection as it stands, without a rescan. Sort keys from the old rows are
// dropped, the combo is refilled with its signals blocked, and onComboChanged is then called
// directly to fill the list once.
void CSongListDlg::refill()
{
    m_model->clear();
    m_model->forgetSortKeys();
    if (m_tagMode)
        fillTagCombo();
    else
        fillCategoryCombo();
    onComboChanged(m_combo->currentIndex());
}

void CSongListDlg::fillCategoryCombo()
{
    // Signals are blocked so that clearing and adding items does not reach onComboChanged with
    // passing indices; refill fills the list afterwards.
    const QSignalBlocker quiet(m_combo);
    m_combo->clear();
    const bool showCount = m_options.countsongs != 0;
    // Counts are keyed by the case-folded name, so "Rock" and "rock" count together, matching the
    // case-insensitive filter.
    QHash<QString, int> counts;
    int unfiled = 0;
    for (int index = 0; index < m_songs.getCount(); ++index) {
        const QString category = m_songs.getSong(index).getCategory();
        if (category.isEmpty())
            ++unfiled;
        else
            ++counts[category.toCaseFolded()];
    }
    for (const QString &category : categoryNames())
        m_combo->addItem(withCount(category, counts.value(category.toCaseFolded()), showCount), category);
    const QString all = loadString(stringAllSongs);
    // All Songs always sits at index 0, which onComboChanged and listedSongIndices treat as no
    // filter.
    m_combo->insertItem(0, withCount(all, m_songs.getCount(), showCount), all);
    // Unfiled appears only when at least one real category exists and some song has none, and it
    // then sits at index 1. listedSongIndices relies on m_hasUnfiled to tell it from a real
    // category at that index.
    m_hasUnfiled = m_combo->count() > 1 && unfiled > 0;
    if (m_hasUnfiled) {
        const QString name = loadString(stringUnfiled);
        m_combo->insertItem(1, withCount(name, unfiled, showCount), name);
    }
    // Falls back to All Songs when the saved category is not in the list.
    int selected = 0;
    for (int index = 0; index < m_combo->count(); ++index) {
        if (entryName(m_combo, index).compare(m_options.cursongcategory, Qt::CaseInsensitive) == 0) {
            selected = index;
            break;
        }
    }
    m_combo->setCurrentIndex(selected);
}

void CSongListDlg::fillTagCombo()
{
    const QSignalBlocker quiet(m_combo);
    m_combo->clear();
    m_hasUnfiled = false;
    const bool showCount = m_options.countsongs != 0;
    // The first tag that matches the saved one, ignoring case, wins. With no match the last entry,
    // songs without tags, is chosen.
    int selected = -1;
    for (const QString &tag : tagNames()) {
        if (selected < 0 && tag.compare(m_options.cursongtag, Qt::CaseInsensitive) == 0)
            selected = m_combo->count();
        m_combo->addItem(withCount(tag, m_songs.getTagCount(tag), showCount), tag);
    }
    const QString withoutTags = loadString(stringSongsWithoutTags);
    // This entry shows no count and is always last, which listedSongIndices relies on.
    m_combo->addItem(withoutTags, withoutTags);
    m_combo->setCurrentIndex(selected >= 0 ? selected : m_combo->count() - 1);
}

void CSongListDlg::onComboChanged(int index)
{
    // In tag mode the entry name is stored even for the last entry, so the songs-without-tags text
    // can become the saved tag.
    if (m_tagMode) {
        m_options.cursongtag = entryName(m_combo, index);
    } else if (index <= 0) {
        m_options.cursongcategory.clear();
    } else {
        m_options.cursongcategory = entryName(m_combo, index);
        m_options.cursongtag.clear();
    }
    fillSongList();
}

// Sets the list's stored sort column and direction from the options: sorttype 1 sorts by subtitle,
// 2 by collection order, 3 by key, and anything else by title. A non-zero sortreverse means
// descending.
void CSongListDlg::applySortSettings()
{
    // The time column has no sort type: its sort is kept beside the settings.
    if (m_sortedByTime && m_options.showTimeColumn != 0) {
        // Used only while the time column is shown; otherwise the sorttype setting applies.
        m_list->sortColumn = CSongListModel::TimeColumn;
        m_list->sortAscending = m_options.sortreverse == 0;
        return;
    }
    switch (m_options.sorttype) {
    case 1:
        m_list->sortColumn = CSongListModel::SubtitleColumn;
        break;
    case 2:
        // -1 means no sort column, so the rows keep the collection's order.
        m_list->sortColumn = -1;
        break;
    case 3:
        m_list->sortColumn = CSongListModel::KeyColumn;
        break;
    default:
        m_list->sortColumn = CSongListModel::TitleColumn;
        break;
    }
    m_list->sortAscending = m_options.sortreverse == 0;
    // By date the rows keep the collection's order, which the collection sorts itself.
    if (m_list->sortColumn < 0) {
        // The collection itself is reordered, so the cached sort keys for its indices are dropped
        // and the header hides its arrow.
        m_songs.sortByDate(m_options.sortreverse != 0);
        m_model->forgetSortKeys();
        m_list->horizontalHeader()->setSortIndicatorShown(false);
    }
}

// Collection indices of the songs that the current combo entry selects, in collection order. The
// branch order matters: index 0 or -1 in category mode lists everything; the last entry in tag
// mode lists untagged songs; index 1 means Unfiled only when m_hasUnfiled is set, otherwise it is
// a real category.
std::vector<int> CSongListDlg::listedSongIndices() const
{
    std::vector<int> rows;
    const int index = m_combo->currentIndex();
    const QString filter = entryName(m_combo, index);
    const int count = m_songs.getCount();
    auto keep = [&](const std::function<bool(const CSong &)> &matches) {
        for (int song = 0; song < count; ++song) {
            if (matches(m_songs.getSong(song)))
                rows.push_back(song);
        }
    };
    if (!m_tagMode && index <= 0) {
        // Every song: for 3 songs the rows are {0, 1, 2}.
        rows.resize(size_t(count));
        std::iota(rows.begin(), rows.end(), 0);
    } else if (m_tagMode && index == m_combo->count() - 1) {
        keep([](const CSong &song) { return song.getTags().isEmpty(); });
    } else if (!m_tagMode && index == 1 && m_hasUnfiled) {
        keep([](const CSong &song) { return song.getCategory().isEmpty(); });
    } else if (!m_tagMode) {
        keep([&](const CSong &song) { return song.getCategory().compare(filter, Qt::CaseInsensitive) == 0; });
    } else {
        keep([&](const CSong &song) { return song.hasTag(filter); });
    }
    return rows;
}

// m_filling keeps onSelectionChanged quiet while the rows change. Resetting m_announcedSong makes
// the next selection be announced even if it is the same song. The order matters: the settings
// sort is applied before the rows are set, the view sorts them, and only then is the saved song
// selected.
void CSongListDlg::fillSongList()
{
    m_filling = true;
    m_announcedSong = -1;
    m_model->clear();
    emit sortChanged();
    applySortSettings();
    m_model->setRows(listedSongIndices());
    m_list->sortByStoredColumn();
    m_filling = false;
    selectCurrentSong();
}

void CSongListDlg::sortBySettings()
{
    // Leaves a time sort, which is kept only in m_sortedByTime, for the sort stored in the
    // options.
    m_sortedByTime = false;
    fillSongList();
}

void CSongListDlg::selectCurrentSong()
{
    // Row 0 is used when the saved path is not listed.
    int row = 0;
    const std::vector<int> &rows = m_model->rows();
    for (size_t at = 0; at < rows.size(); ++at) {
        if (m_songs.getSong(rows[at]).getPath().compare(m_options.cursongpath, Qt::CaseInsensitive) == 0) {
            row = int(at);
            break;
        }
    }
    // With no rows nothing can be selected, but listeners still learn that the selection changed.
    if (rows.empty()) {
        emit selectionChanged();
        return;
    }
    // The selection is set with m_filling on and then announced once through onSelectionChanged.
    m_filling = true;
    m_list->selectOnly(row);
    m_filling = false;
    onSelectionChanged();
}

void CSongListDlg::onSelectionChanged()
{
    // Ignored while the list is being filled, because fillSongList announces the selection
    // afterwards.
    if (m_filling)
        return;
    const QModelIndex current = m_list->currentIndex();
    // The focused row counts if it is selected, otherwise the first selected row; the result is -1
    // with no selection.
    const int row = current.isValid() && m_list->selectionModel()->isRowSelected(current.row())
                        ? current.row()
                        : m_list->firstSelectedRow();
    // Selection and focus move together and report separately: announce each song once.
    if (row >= 0 && m_model->songIndex(row) != m_announcedSong) {
        m_announcedSong = m_model->songIndex(row);
        m_options.cursongpath = m_songs.getSong(m_announcedSong).getPath();
        // The second argument is 1 when the pane is visible and 0 otherwise.
        emit songSelected(m_announcedSong, isVisible() ? 1 : 0);
    }
    emit selectionChanged();
}

void CSongListDlg::onHeaderSorted(int column)
{
    // A time sort is recorded only in m_sortedByTime and leaves sorttype unchanged. Title,
    // subtitle and key map to sorttype 0, 1 and 3.
    m_sortedByTime = column == CSongListModel::TimeColumn;
    switch (column) {
    case CSongListModel::TitleColumn:
        m_options.sorttype = 0;
        break;
    case CSongListModel::SubtitleColumn:
        m_options.sorttype = 1;
        break;
    case CSongListModel::KeyColumn:
        m_options.sorttype = 3;
        break;
    default:
        break;
    }
    m_options.sortreverse = m_list->sortAscending ? 0 : 1;
    emit sortChanged();
}

void CSongListDlg::updateModeCaption()
{
    m_modeButton->setText(loadString(m_tagMode ? stringTags : stringCategories));
}

void CSongListDlg::updateDirectoryTip()
{
    // The tooltip shows at most maxTipLength characters of the path.
    m_dirButton->setToolTip(m_options.sourcedir.left(maxTipLength));
}

QStringList CSongListDlg::categoryNames()
{
    QStringList names;
    // The collection's cursor yields names until it returns an empty one, so an empty name ends
    // the list.
    for (QString name = m_songs.firstCategory(); !name.isEmpty(); name = m_songs.nextCategory())
        names.append(name);
    return names;
}

QStringList CSongListDlg::tagNames()
{
    return collectionTagNames(m_songs);
}

// ---- selection ----------------------------------------------------------------

QList<CSong *> CSongListDlg::getSelectedSongs() const
{
    QList<CSong *> songs;
    // Each selected row is mapped through the model to its song in the collection.
    for (int row : m_list->selectedRowNumbers())
        songs.append(&m_model->song(row));
    return songs;
}

// Also stores the song's path as the current one, which selectCurrentSong uses to find the song
// again after a refresh or refill.
CSong *CSongListDlg::getSelectedSong()
{
    const int row = m_list->firstSelectedRow();
    if (row < 0)
        return nullptr;
    CSong &song = m_model->song(row);
    m_options.cursongpath = song.getPath();
    return &song;
}

QString CSongListDlg::selectionSummary() const
{
    const QList<CSong *> songs = getSelectedSongs();
    // Empty for fewer than two songs, or when any selected song has no duration. Songs of 200, 150
    // and 95 seconds give " (3, 7:25)".
    if (songs.size() < 2)
        return {};
    int seconds = 0;
    for (const CSong *song : songs) {
        const int duration = song->getDuration();
        if (duration <= 0)
            return {};
        seconds += duration;
    }
    return QString::asprintf(" (%d, %d:%02d)", int(songs.size()), seconds / 60, seconds % 60);
}

// Selects the song if it is listed. Otherwise it switches to category mode with All Songs, which
// lists every song, and fills the list with the song's path as current so selectCurrentSong finds
// it.
void CSongListDlg::showSong(int collectionIndex)
{
    if (collectionIndex < 0 || collectionIndex >= m_songs.getCount())
        return;
    const int row = m_model->rowOfId(collectionIndex);
    if (row >= 0) {
        m_list->selectOnly(row);
        return;
    }
    // Only the category list's first entry lists every song.
    const QString path = m_songs.getSong(collectionIndex).getPath();
    m_options.cursongcategory.clear();
    if (m_tagMode) {
        m_tagMode = false;
        m_options.cursongtag.clear();
        updateModeCaption();
    }
    fillCategoryCombo();
    {
        // Blocked so that setting index 0 does not fill the list before the path is stored.
        const QSignalBlocker quiet(m_combo);
        m_combo->setCurrentIndex(0);
    }
    m_options.cursongpath = path;
    fillSongList();
}

// With nothing selected the row is -1, so moving down selects row 0 if any row exists, and moving
// up is refused.
bool CSongListDlg::canSelectNeighbour(bool down) const
{
    const int row = m_list->firstSelectedRow();
    return down ? row + 1 < m_model->rowCount() : row > 0;
}

bool CSongListDlg::selectNeighbour(bool down)
{
    if (!canSelectNeighbour(down))
        return false;
    m_list->selectOnly(m_list->firstSelectedRow() + (down ? 1 : -1));
    return true;
}

// Selects the first unselected row after the first entry of selectedRowNumbers, or else the row
// just before that entry. With rows 2 and 3 selected out of 5, row 4 is selected. With rows 3 and
// 4 selected, nothing after them is free, so row 2 is selected.
void CSongListDlg::selectPastSelection()
{
    const QList<int> selected = m_list->selectedRowNumbers();
    if (selected.isEmpty())
        return;
    for (int row = selected.first() + 1; row < m_model->rowCount(); ++row) {
        if (!selected.contains(row)) {
            m_list->selectOnly(row);
            return;
        }
    }
    if (selected.first() > 0)
        m_list->selectOnly(selected.first() - 1);
}

void CSongListDlg::songWritten(const CSong &song)
{
    // The song itself, not the first selected row: with several rows
    // selected the view may show another one.
    const std::vector<int> &rows = m_model->rows();
    for (size_t row = 0; row < rows.size(); ++row) {
        // Matched by object identity, not by path.
        if (&m_songs.getSong(rows[row]) == &song) {
            m_model->rowChanged(int(row));
            return;
        }
    }
}

QString CSongListDlg::selectionText() const
{
    return songsText(getSelectedSongs(), m_options);
}

// Writes one CRLF-ended line per song: the title, then " - subtitle" if there is one, the key in
// brackets if the key column is shown and the key is set, and the duration text if the time column
// is shown.
QString CSongListDlg::songsText(const QList<CSong *> &songs, const COptions &options)
{
    QString text;
    for (const CSong *song : songs) {
        text += song->getTitle();
        if (!song->getSubtitle().isEmpty())
            text += QStringLiteral(" - ") + song->getSubtitle();
        if (options.showKeyColumn != 0 && !song->getKey().isEmpty())
            text += QStringLiteral(" (") + song->getKey() + u')';
        if (options.showTimeColumn != 0)
            text += u' ' + song->getDurationText();
        text += QStringLiteral("\r\n");
    }
    return text;
}

void CSongListDlg::copySelectionToClipboard()
{
    QApplication::clipboard()->setText(selectionText());
}

// ---- marks ----------------------------------------------------------------

void CSongListDlg::markCurrentSong()
{
    CSong *song = getSelectedSong();
    if (!song)
        return;
    {
        // Marks may live in the song files.
        DirectoryWatch::Pause pause(*m_watch);
        // Toggles the mark; the selection then moves down one row, so pressing the key again marks
        // the next song.
        song->setMarked(!song->isMarked());
    }
    m_model->rowChanged(m_list->firstSelectedRow());
    selectNeighbour(true);
}

void CSongListDlg::markAllSongs()
{
    const std::vector<int> &rows = m_model->rows();
    // If any listed song is unmarked, every listed song gets marked; otherwise every one is
    // unmarked. Only songs whose state differs are written.
    const bool mark =
        std::any_of(rows.begin(), rows.end(), [&](int index) { return !m_songs.getSong(index).isMarked(); });
    {
        DirectoryWatch::Pause pause(*m_watch);
        for (int index : rows) {
            CSong &song = m_songs.getSong(index);
            if (song.isMarked() != mark)
                song.setMarked(mark);
        }
    }
    // The selection is cleared and every row is redrawn with its new mark.
    m_list->clearSelection();
    m_model->allRowsChanged();
}

// ---- song directory and its watch ----------------------------------------------

void CSongListDlg::chooseSongDirectory()
{
    // The watch stays paused while the dialog is open.
    DirectoryWatch::Pause pause(*m_watch);
    const QString directory = QFileDialog::getExistingDirectory(this, loadString(stringSelectSongDirectory),
                                                                m_options.sourcedir, QFileDialog::ShowDirsOnly);
    if (!directory.isEmpty())
        applySongDirectory(directory);
}

void CSongListDlg::applySongDirectory(const QString &directory)
{
    DirectoryWatch::Pause pause(*m_watch);
    // The path is cleaned and the options are saved before the rescan.
    m_options.sourcedir = QDir::cleanPath(directory);
    m_options.save();
    refresh();
}

void CSongListDlg::startDirectoryWatch()
{
    m_watch->start();
}

void CSongListDlg::stopDirectoryWatch()
{
    m_watch->stop();
}

// ---- commands ----------------------------------------------------------------

void CSongListDlg::setTagMode(bool tagMode)
{
    // Leaving tag mode clears the tag filter; refresh rebuilds the combo for the new mode.
    m_tagMode = tagMode;
    if (!m_tagMode)
        m_options.cursongtag.clear();
    refresh();
}

void CSongListDlg::contextMenuEvent(QContextMenuEvent *event)
{
    QPoint position = event->globalPos();
    // From the keyboard the menu opens below the first selected row, centred across the list. With
    // no selection no menu opens.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        const int row = m_list->firstSelectedRow();
        if (row < 0)
            return;
        const QRect rect = m_list->visualRect(m_model->index(row, 0));
        position = m_list->viewport()->mapToGlobal(QPoint(m_list->viewport()->width() / 2, rect.bottom()));
    }
    // Requests from outside the pane's rectangle are ignored.
    if (!rect().contains(mapFromGlobal(position)))
        return;
    std::unique_ptr<QMenu> menu = m_commands->createContextMenu();
    if (!menu)
        return;
    // The chosen action's data holds its command id.
    if (QAction *chosen = menu->exec(position))
        m_commands->onCommand(chosen->data().toInt());
}

// ---- columns and font ----------------------------------------------------------------

int CSongListDlg::maxColumnWidth(int column) const
{
    const QFontMetrics metrics(m_list->font());
    int widest = 0;
    for (int row = 0; row < m_model->rowCount(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(m_model->cellText(row, column)));
    // Twice the widest cell text of the column, in pixels.
    return 2 * widest;
}

// widths[] is title, subtitle, key, time. If a title width was saved, key and time take their
// saved widths (measured when 0), and title and subtitle split the rest in their saved ratio,
// never less than half the width. Example: w 600, saved {300, 100, 40, 0}, key shown, time hidden
// gives key 40, room 560, title 420, subtitle 140.
void CSongListDlg::computeColumnWidths(int clientWidth, const int saved[4], bool showKey, bool showTime,
                                       const std::function<int(int)> &maxColumnWidth, int widths[4])
{
    const int w = clientWidth;
    auto narrow = [&](bool shown, int savedWidth, int column) {
        if (!shown)
            return 0;
        // A hidden column gets 0, and a shown one gets at least minimumNarrowColumn pixels.
        return std::max(minimumNarrowColumn, savedWidth != 0 ? savedWidth : maxColumnWidth(column));
    };
    if (saved[0] != 0) {
        const int key = narrow(showKey, saved[2], CSongListModel::KeyColumn);
        const int time = narrow(showTime, saved[3], CSongListModel::TimeColumn);
        const int total = std::max(1, saved[0] + saved[1]);
        const int available = std::max(w - key - time, w / 2);
        widths[0] = available * saved[0] / total;
        widths[1] = available * saved[1] / total;
        widths[2] = key;
        widths[3] = time;
        return;
    }
    // With no saved widths, every column is measured from its text.
    int title = maxColumnWidth(CSongListModel::TitleColumn);
    int subtitle = maxColumnWidth(CSongListModel::SubtitleColumn);
    const int key = narrow(showKey, 0, CSongListModel::KeyColumn);
    const int time = narrow(showTime, 0, CSongListModel::TimeColumn);
    // When the measured widths do not fit, the title is capped. Example: w 400, title 300,
    // subtitle 200, key 40 and no time gives room 360, title 240, subtitle 400 - 3 - 40 - 240 =
    // 117.
    if (w < title + subtitle + key + time) {
        // Two thirds of the room beside key and time, the rest for the
        // subtitle; never a negative width, however narrow the list.
        const int room = std::max(0, w - key - time);
        if (title > 2 * room / 3)
            title = 2 * room / 3;
        subtitle = std::max(0, w - 3 * border - key - time - title);
    } else {
        // When everything fits, the title takes all the spare room: w 800, subtitle 200, key 40,
        // time 60 gives title 800 - 3 - 40 - 60 - 200 = 497.
        title = w - 3 * border - key - time - subtitle;
    }
    widths[0] = title;
    widths[1] = subtitle;
    widths[2] = key;
    widths[3] = time;
}

void CSongListDlg::adjustColumnWidths()
{
    const bool showKey = m_options.showKeyColumn != 0;
    const bool showTime = m_options.showTimeColumn != 0;
    int widths[4];
    computeColumnWidths(m_list->viewport()->width(), m_options.colwidth, showKey, showTime,
                        [this](int column) { return maxColumnWidth(column); }, widths);
    // The computed widths are saved. Key and time are saved only while shown, so a hidden column
    // keeps its saved width.
    m_options.colwidth[0] = widths[0];
    m_options.colwidth[1] = widths[1];
    if (showKey)
        m_options.colwidth[2] = widths[2];
    if (showTime)
        m_options.colwidth[3] = widths[3];
    // m_settingWidths stops onColumnResized from storing these resizes made by the code.
    m_settingWidths = true;
    m_list->setColumnHidden(CSongListModel::KeyColumn, !showKey);
    m_list->setColumnHidden(CSongListModel::TimeColumn, !showTime);
    for (int column = 0; column < CSongListModel::ColumnCount; ++column) {
        if (!m_list->isColumnHidden(column))
            m_list->setColumnWidth(column, widths[column]);
    }
    m_settingWidths = false;
}

void CSongListDlg::onColumnResized(int column, int oldSize, int newSize)
{
    Q_UNUSED(oldSize);
    // Only the user's drags are kept; hiding a column resizes it to 0.
    if (m_settingWidths || newSize <= 0 || column < 0 || column >= CSongListModel::ColumnCount)
        return;
    // Resizes made while the list or its header is hidden do not come from the user.
    if (!m_list->horizontalHeader()->isVisible() || !m_list->isVisible())
        return;
    // The column number indexes colwidth directly, in the order title, subtitle, key, time.
    m_options.colwidth[column] = newSize;
}

void CSongListDlg::applyListFont()
{
    // With no font name set, the list keeps its default font.
    if (m_options.listfont.fontName.isEmpty())
        return;
    m_listFont = QFont(m_options.listfont.fontName);
    if (m_options.listfont.size > 0)
        m_listFont.setPointSize(m_options.listfont.size);
    m_list->setFont(m_listFont);
    // Each row is the font's height plus 4 pixels.
    m_list->verticalHeader()->setDefaultSectionSize(QFontMetrics(m_listFont).height() + 4);
    m_list->viewport()->update();
}

bool CSongListDlg::eventFilter(QObject *watched, QEvent *event)
{
    // The list's own client width counts, known only once the layout has
    // sized the list: the pane's resize comes before it.
    if (watched == m_list->viewport() && event->type() == QEvent::Resize && m_list->viewport()->width() > 0
        && m_list->viewport()->height() > 0)
        adjustColumnWidths();
    // The event is always passed on; the filter only watches it.
    return QWidget::eventFilter(watched, event);
}
