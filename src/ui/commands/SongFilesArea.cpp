#include "ui/commands/SongFilesArea.h"

#include "CommandIds.h"
#include "collection/Songs.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"
#include "settings/Options.h"
#include "ui/CommandRouter.h"
#include "ui/SongListCommands.h"
#include "ui/SongListDlg.h"
#include "ui/SongViewDlg.h"
#include "ui/commands/CommandContext.h"
#include "ui/editor/SongEditDlg.h"
#include "ui/editor/SongTextEdit.h"
#include "ui/playlists/PlayListDlg.h"

#include <QApplication>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QTableView>

#include <iterator>

namespace {

// The sort commands by sort type (the sorttype setting).
constexpr int sortCommands[] = {ID_SORT_TITLE, ID_SORT_SUBTITLE, ID_SORT_DATE, ID_SORT_KEY};

} // namespace

CSongFilesArea::CSongFilesArea(CCommandContext &context, CCommandRouter &router, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_options(context.options())
    , m_songList(context.songList())
    , m_view(context.songView())
{
    registerSelectionCommands(router);
    registerListCommands(router);
    connect(m_songList, &CSongListDlg::sortChanged, this, &CSongFilesArea::updateSortMenu);
    connectSongList();
}

void CSongFilesArea::connectSongList()
{
    connect(m_songList, &CSongListDlg::refreshSongs, this, [this] { m_context.onRefreshSongs(); },
            Qt::QueuedConnection);
    // Direct: the view lets go before a rescan inside the pane destroys its
    // song. Afterwards a new song may sit at the old address, and the view
    // would take it for the same song, keeping its capo.
    connect(m_songList, &CSongListDlg::rescanning, this, [this] {
        m_view->setSong(nullptr);
        // The pane asked to save first, so nothing unsaved goes here.
        m_context.songEditor()->setSong(nullptr);
    });
    connect(m_songList, &CSongListDlg::selectionChanged, this, &CSongFilesArea::listSelectionChanged);
    connect(m_songList, &CSongListDlg::mainWindowCommand, this, [this](int id) { m_context.onCommand(id); },
            Qt::QueuedConnection);
}

void CSongFilesArea::listSelectionChanged()
{
    CSong *shown = m_view->currentSong();
    if (!shown)
        return;
    if (!m_context.songs().contains(shown)) {
        // The pane rescanned; its selection report brings the song back.
        m_view->setSong(nullptr);
        return;
    }
    m_context.updateCaption();
}

bool CSongFilesArea::listShown() const
{
    return m_context.isSongListShown() && m_context.isSongsPageCurrent();
}

bool CSongFilesArea::handleDeleteKey()
{
    if (!listShown() || QApplication::focusWidget() != m_songList->listView())
        return false;
    m_context.onCommand(ID_DELETE_SONGS);
    return true;
}

bool CSongFilesArea::editorHasSelection() const
{
    return m_context.editorVisible() && m_context.songEditor()->hasSelection();
}

// The commands on the selected rows.
void CSongFilesArea::registerSelectionCommands(CCommandRouter &router)
{
    const auto whenListShown = [this](int) { return listShown(); };
    router.add(ID_DELETE_SONGS, {.run = [this](int) { deleteSelectedSongs(); },
                                 .enabled = [this](int) {
                                     return listShown() && m_songList->listView()->selectionModel()
                                            && m_songList->listView()->selectionModel()->hasSelection();
                                 }});
    // The editor's selection first, else the songs selected in the shown pane.
    router.add(ID_EDIT_COPY, {.run = [this](int) {
                                  if (editorHasSelection())
                                      m_context.songEditor()->textEdit()->copy();
                                  else if (listShown())
                                      m_songList->copySelectionToClipboard();
                                  else if (m_context.isSongListShown())
                                      m_context.playlistPane()->copySelectionToClipboard();
                              },
                              .enabled = [this](int) { return editorHasSelection() || m_context.isSongListShown(); }});
    router.add(ID_RENAME_FILES, {.run = [this](int) { renameFiles(); }, .enabled = whenListShown});
    router.add(ID_RENAME_TITLES, {.run = [this](int) { renameTitles(); }, .enabled = whenListShown});
    // The marks and the neighbours are the Playlists page's while it is chosen.
    router.add(ID_MARK_CURRENT, {.run = [this](int) {
                   if (m_context.isSongsPageCurrent())
                       m_songList->markCurrentSong();
                   else
                       m_context.playlistPane()->markCurrent();
               }});
    router.add(ID_MARK_ALL, {.run = [this](int) {
                   if (m_context.isSongsPageCurrent())
                       m_songList->markAllSongs();
                   else
                       m_context.playlistPane()->markAll();
               }});
    router.add(ID_SONG_PROPERTIES, {.run = [this](int) {
                   if (m_context.isSongListShown())
                       m_songList->commands().onCommand(CSongListCommands::PropertiesCommand);
               }});
    const CCommandRouter::Command neighbour = {
        .run = [this](int id) {
            if (m_context.isSongsPageCurrent())
                m_songList->selectNeighbour(id == ID_NEXT_SONG);
            else
                m_context.playlistPane()->selectNeighbour(id == ID_NEXT_SONG);
            m_view->focusCanvas();
        },
        // With the list hidden the songs still turn over: the view shows the
        // pane's neighbour.
        .enabled = [this](int id) {
            return m_context.isSongsPageCurrent() ? m_songList->canSelectNeighbour(id == ID_NEXT_SONG)
                                                  : m_context.playlistPane()->canSelectNeighbour(id == ID_NEXT_SONG);
        }};
    router.add(ID_PREVIOUS_SONG, neighbour);
    router.add(ID_NEXT_SONG, neighbour);
}

// The commands on the list as a whole: its folder, order and columns.
void CSongFilesArea::registerListCommands(CCommandRouter &router)
{
    router.add(ID_OPEN_DIRECTORY, {.run = [this](int) {
                   // A chosen folder's rescan takes the song from the view first;
                   // a cancelled choice leaves the song shown.
                   m_context.showSongsPage();
                   m_songList->chooseSongDirectory();
               }});
    router.add(ID_REFRESH, {.run = [this](int) {
                   if (m_context.cloudUserSignedIn()) {
                       m_context.onCommand(ID_CLOUD_SYNC);
                       return;
                   }
                   m_context.refreshSongList();
                   m_view->relayout();
               }});
    for (int type = 0; type < int(std::size(sortCommands)); ++type)
        router.add(sortCommands[type], {.run = [this, type](int) { sortBy(type); },
                                        .checked = [this, type](int) { return m_options.sorttype == type; }});
    router.add(ID_COLUMN_KEY, {.run = [this](int) { toggleColumn(&m_options.showKeyColumn); },
                               .checked = [this](int) { return m_options.showKeyColumn != 0; }});
    router.add(ID_COLUMN_TIME, {.run = [this](int) { toggleColumn(&m_options.showTimeColumn); },
                                .checked = [this](int) { return m_options.showTimeColumn != 0; }});
    router.add(ID_COLUMN_AUTOSIZE, {.run = [this](int) {
                   m_options.colwidth[0] = 0;
                   m_songList->adjustColumnWidths();
               }});
}

void CSongFilesArea::sortBy(int sortType)
{
    if (m_options.sorttype != sortType) {
        m_options.sorttype = sortType;
        // Dates start with the newest song, texts from A.
        m_options.sortreverse = sortType == 2 ? 1 : 0;
    } else {
        m_options.sortreverse = !m_options.sortreverse;
    }
    m_songList->sortBySettings();
}

// The list sorts by a header click too, outside any command.
void CSongFilesArea::updateSortMenu()
{
    m_context.updateChecks(QList<int>(std::begin(sortCommands), std::end(sortCommands)));
}

void CSongFilesArea::toggleColumn(int *setting)
{
    *setting = !*setting;
    // A column switched on needs its values, which a fill reads.
    if (*setting)
        m_songList->fillSongList();
    m_songList->adjustColumnWidths();
}

void CSongFilesArea::deleteSelectedSongs()
{
    const QList<CSong *> songs = m_songList->getSelectedSongs();
    if (songs.isEmpty() || !m_context.saveEditedSong())
        return;
    QString text = loadString(12);
    for (const CSong *song : songs)
        text += u'\n' + song->getTitle();
    if (showMessage(text, UserPrompt::Icon::Warning, UserPrompt::Buttons::OkCancel) != UserPrompt::Answer::Ok)
        return;
    // The next song stays, also after several songs or the list's last one.
    m_songList->selectPastSelection();
    m_view->setSong(nullptr);
    m_songList->stopDirectoryWatch();
    QStringList kept;
    for (CSong *song : songs) {
        if (!song->deleteFile())
            kept.append(song->getPath());
    }
    m_songList->startDirectoryWatch();
    m_context.onRefreshSongs();
    // Only a trash can take the songs back; without one the files stay.
    if (!kept.isEmpty())
        showMessage(formatMessage(loadString(40401), {kept.join(u'\n')}), UserPrompt::Icon::Error);
}

QList<CSong *> CSongFilesArea::songsForRenaming() const
{
    QList<CSong *> songs = m_songList->getSelectedSongs();
    if (songs.size() != 1)
        return songs;
    // One selected song stands for every song listed: ask the list with all
    // rows selected, quietly, then put the selection back.
    QItemSelectionModel *selection = m_songList->listView()->selectionModel();
    QAbstractItemModel *model = m_songList->listView()->model();
    if (!selection || !model || model->rowCount() == 0)
        return songs;
    const QItemSelection before = selection->selection();
    const QSignalBlocker quiet(selection);
    selection->select(QItemSelection(model->index(0, 0), model->index(model->rowCount() - 1, 0)),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    songs = m_songList->getSelectedSongs();
    selection->select(before, QItemSelectionModel::ClearAndSelect);
    return songs;
}

void CSongFilesArea::renameFiles()
{
    BatchRename rename;
    rename.doneString = 33;
    rename.confirmString = 34;
    rename.propose = [](const CSong &song, QString *before, QString *after) {
        QString path;
        if (!song.proposedFileName(&path))
            return false;
        *before = QFileInfo(song.getPath()).fileName();
        *after = QFileInfo(path).fileName();
        return true;
    };
    rename.apply = [](CSong &song) { return song.renameFileToTitle(); };
    runBatchRename(rename);
}

void CSongFilesArea::renameTitles()
{
    BatchRename rename;
    rename.doneString = 35;
    rename.confirmString = 36;
    rename.propose = [](const CSong &song, QString *before, QString *after) {
        QString subtitle;
        if (!song.titleFromFileName(after, &subtitle))
            return false;
        *before = song.getTitle();
        return true;
    };
    rename.apply = [](CSong &song) { return song.renameTitleToFile(); };
    runBatchRename(rename);
}

// Counts the songs the rename would change, shows one example and asks;
// then renames them with the directory watch paused and reports the count.
void CSongFilesArea::runBatchRename(const BatchRename &rename)
{
    if (!m_context.saveEditedSong())
        return;
    QList<CSong *> changing;
    QString before;
    QString after;
    for (CSong *song : songsForRenaming()) {
        QString songBefore;
        QString songAfter;
        if (song->isPdf() || !rename.propose(*song, &songBefore, &songAfter))
            continue;
        changing.append(song);
        before = songBefore;
        after = songAfter;
    }
    if (changing.isEmpty()) {
        showMessage(formatMessage(loadString(rename.doneString), {QStringLiteral("0")}),
                    UserPrompt::Icon::Information);
        return;
    }
    if (showMessage(formatMessage(loadString(rename.confirmString), {QString::number(changing.size()), before, after}),
                    UserPrompt::Icon::Information, UserPrompt::Buttons::OkCancel)
        != UserPrompt::Answer::Ok)
        return;
    m_view->setSong(nullptr);
    m_songList->stopDirectoryWatch();
    int done = 0;
    for (CSong *song : changing)
        done += rename.apply(*song) ? 1 : 0;
    m_songList->startDirectoryWatch();
    m_context.refreshSongList();
    showMessage(formatMessage(loadString(rename.doneString), {QString::number(done)}), UserPrompt::Icon::Information);
}
