/*
 * Builds the playlist pane's context menu and carries out its commands. createMenu() walks
 * menuItems from top to bottom. A 0 becomes a separator, subMenus becomes the Mark, Add to
 * Playlist and Tags sub-menus, and every item calls run() with its own id. run() checks
 * isEnabled() again against the pane's current playlist and selected row, then either acts through
 * the pane or edits the collection's playlists and songs itself. Most changes are saved at once
 * and end with m_pane.refresh(), which rebuilds the combo and table from the collection and
 * m_options.curplaylist, so curplaylist is set before that call whenever the current playlist
 * changes.
 */
#include "ui/playlists/PlayListCommands.h"

#include "CommandIds.h"
#include "collection/Songs.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"
#include "playlists/PlayList.h"
#include "settings/Options.h"
#include "ui/DirectoryWatch.h"
#include "ui/NewPlaylistDlg.h"
#include "ui/ShowInFileManager.h"
#include "ui/SongTags.h"
#include "ui/playlists/PlayListDlg.h"

#include <QMenu>

#include <optional>

#include <climits>

namespace {

// String-table ids handed to loadString(): the delete confirmation, the captions of the note and
// rename prompts, and the item that adds a new tag.
const int stringDeletePlaylist = 15;
const int stringAddNote = 37;
const int stringRenamePlaylist = 32858;

const int stringNewTag = 32856;

// Stands in the menu table for the sub-menus of marks, playlists and tags.
constexpr int subMenus = -1;

// The menu, top to bottom; 0 is a separator.
const int menuItems[] = {
    ID_PLAYLIST_MOVE_TOP, ID_PLAYLIST_MOVE_UP, ID_PLAYLIST_MOVE_DOWN, ID_PLAYLIST_MOVE_BOTTOM, 0,
    ID_PLAYLIST_DUPLICATE_SONG, subMenus, 0, ID_PLAYLIST_REMOVE, 0,
    ID_PLAYLIST_NEW, ID_PLAYLIST_DUPLICATE, ID_PLAYLIST_RENAME, ID_PLAYLIST_ADD_NOTE, 0,
    ID_PLAYLIST_SORT_TITLE, ID_PLAYLIST_SORT_SUBTITLE, ID_PLAYLIST_SORT_KEY, ID_PLAYLIST_UNDO_SORT, 0,
    ID_EMAIL_PLAYLIST, 0, ID_PLAYLIST_DELETE, ID_PLAYLIST_EXPLORE,
};

} // namespace

// Parented to the pane, so Qt deletes it with the pane; explore starts as showInFileManager and
// may be replaced by any callable of the same signature.
CPlayListCommands::CPlayListCommands(CPlayListDlg &pane, CSongs &songs, COptions &options)
    : QObject(&pane), explore(showInFileManager), m_pane(pane), m_songs(songs), m_options(options)
{
}

QMenu *CPlayListCommands::createMenu()
{
    // The menu is a child of the pane; popup() makes it delete itself on close.
    auto *menu = new QMenu(&m_pane);
    for (int id : menuItems) {
        if (id == 0) {
            menu->addSeparator();
            continue;
        }
        if (id == subMenus) {
            addNumberedMenus(menu);
            continue;
        }
        // The enabled state is taken when the menu is built, and run() checks isEnabled() again
        // when the item is chosen; the id is captured by value so each lambda runs its own
        // command.
        QAction *action = menu->addAction(QString::fromUtf16(commandText(id)), this, [this, id] { run(id); });
        action->setEnabled(isEnabled(id));
    }
    return menu;
}

void CPlayListCommands::addNumberedMenus(QMenu *menu)
{
    auto addItem = [this](QMenu *to, const QString &text, int id) {
        QAction *action = to->addAction(text, this, [this, id] { run(id); });
        action->setEnabled(isEnabled(id));
        return action;
    };
    // The Mark items are added whatever the selection; only their enabled state comes from
    // isEnabled().
    QMenu *marks = menu->addMenu(QStringLiteral("&Mark"));
    for (int id : {ID_MARK_CURRENT, ID_MARK_ALL})
        addItem(marks, QString::fromUtf16(commandText(id)), id);

    // Only an entry whose song is there can join a playlist or carry a tag.
    const CSong *song = selectedSong();
    QMenu *playlists = menu->addMenu(QStringLiteral("&Add to Playlist"));
    QMenu *tags = menu->addMenu(QStringLiteral("Ta&gs"));
    // With no resolved song both sub-menus stay in the menu, greyed and empty; Tags is also greyed
    // for a PDF song.
    playlists->setEnabled(song);
    tags->setEnabled(song && !song->isPdf());
    if (!song)
        return;
    CPlayLists &all = m_songs.playlists();
    // At most maxPlaylistCommands playlists get items, and playlist i takes id
    // firstPlaylistCommand + i (the third gets 9218), so run() can map the id back to an index;
    // the check mark shows whether the selected song is already in that playlist.
    for (int index = 0; index < all.count() && index < maxPlaylistCommands; ++index) {
        QAction *action = addItem(playlists, all.get(index).getName(), firstPlaylistCommand + index);
        action->setCheckable(true);
        action->setChecked(all.get(index).contains(*song));
    }
    const QStringList tagNames = collectionTagNames(m_songs);
    // Tags follow the same scheme from firstTagCommand, in the order collectionTagNames() returns,
    // which toggleTag() reads again to turn the index back into a name; checked when the selected
    // song carries the tag.
    for (int index = 0; index < tagNames.size() && index < maxTagCommands; ++index) {
        QAction *action = addItem(tags, tagNames.at(index), firstTagCommand + index);
        action->setCheckable(true);
        action->setChecked(song->hasTag(tagNames.at(index)));
    }
    tags->addSeparator();
    // New Tag comes last, after a separator, under newTagCommand, which run() sends to
    // promptNewTag().
    addItem(tags, loadString(stringNewTag), newTagCommand);
}

CSong *CPlayListCommands::selectedSong() const
{
    // Only the first selected row is resolved, by title and subtitle, against the collection; a
    // note or an entry whose song is not found gives null.
    CPlayList *playlist = m_pane.currentPlaylist();
    const int row = m_pane.selectedRow();
    if (!playlist || row < 0)
        return nullptr;
    const CSong entry = playlist->getEntry(row);
    return entry.isNote() ? nullptr : m_songs.findByTitleSubtitle(entry.getTitle(), entry.getSubtitle());
}

void CPlayListCommands::popup(const QPoint &globalPos)
{
    QMenu *menu = createMenu();
    // Each popup builds a fresh menu, and WA_DeleteOnClose frees it once it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

bool CPlayListCommands::isEnabled(int commandId) const
{
    CPlayList *playlist = m_pane.currentPlaylist();
    const int row = m_pane.selectedRow();
    const bool selected = playlist && row >= 0;
    // Items that act on songs need at least one selected entry that resolves to a song, not just a
    // selected row; New Tag counts among them.
    if ((commandId >= firstPlaylistCommand && commandId < firstPlaylistCommand + maxPlaylistCommands)
        || (commandId >= firstTagCommand && commandId < firstTagCommand + maxTagCommands) || commandId == newTagCommand)
        return selected && !m_pane.getSelectedSongs().isEmpty();
    switch (commandId) {
    case ID_PLAYLIST_MOVE_TOP:
    case ID_PLAYLIST_MOVE_UP:
        // Top and Up need a row above, so row 0 greys both.
        return selected && row > 0;
    case ID_PLAYLIST_MOVE_DOWN:
    case ID_PLAYLIST_MOVE_BOTTOM:
        // Down and Bottom need a row below: with 4 entries and row 3 selected, 3 < 3 fails and
        // both are greyed.
        return selected && row < playlist->entryCount() - 1;
    case ID_PLAYLIST_DUPLICATE_SONG:
        // Only a song entry can be duplicated, never a note.
        return selected && !playlist->getEntry(row).isNote();
    case ID_PLAYLIST_REMOVE:
    case ID_MARK_CURRENT:
        return selected;
    case ID_PLAYLIST_UNDO_SORT:
        // undoSort() is tried on a copy of the playlist, so asking whether a sort can be undone
        // leaves the real playlist unchanged.
        return playlist && CPlayList(*playlist).undoSort();
    case ID_PLAYLIST_NEW:
        return true;
    default:
        // The remaining commands, Mark All, e-mail and Delete among them, need only a current
        // playlist.
        return playlist != nullptr;
    }
}

bool CPlayListCommands::run(int commandId)
{
    // A command that is disabled by now, for instance through a key press, does nothing but still
    // reports true as a known id.
    if (!isEnabled(commandId))
        return true;
    CPlayList *playlist = m_pane.currentPlaylist();
    const int row = m_pane.selectedRow();
    // The numbered ranges are tested before the switch because their ids are not case labels; the
    // offset from the start of the range is the playlist or tag index.
    if (commandId >= firstPlaylistCommand && commandId < firstPlaylistCommand + maxPlaylistCommands) {
        addToPlaylist(commandId - firstPlaylistCommand);
        return true;
    }
    if (commandId >= firstTagCommand && commandId < firstTagCommand + maxTagCommands) {
        toggleTag(commandId - firstTagCommand);
        return true;
    }
    switch (commandId) {
    case ID_PLAYLIST_MOVE_TOP: m_pane.moveSelectedTo(0); break;
    case ID_PLAYLIST_MOVE_UP: m_pane.moveSelectedTo(row - 1); break;
    case ID_PLAYLIST_MOVE_DOWN: m_pane.moveSelectedTo(row + 1); break;
    // moveSelectedTo() clamps INT_MAX to the last row.
    case ID_PLAYLIST_MOVE_BOTTOM: m_pane.moveSelectedTo(INT_MAX); break;
    case ID_PLAYLIST_DUPLICATE_SONG: duplicateSong(); break;
    case ID_MARK_CURRENT: m_pane.markCurrent(); break;
    case ID_MARK_ALL: m_pane.markAll(); break;
    case ID_PLAYLIST_REMOVE: m_pane.removeSelected(); break;
    // Each prompt returns an empty string when cancelled or left blank, and the command then does
    // nothing; an empty caption keeps the dialog's own caption.
    case ID_PLAYLIST_NEW: newPlaylist(prompt(QString(), QString())); break;
    case ID_PLAYLIST_DUPLICATE: duplicatePlaylist(prompt(QString(), playlist->getName())); break;
    case ID_PLAYLIST_RENAME: renamePlaylist(prompt(loadString(stringRenamePlaylist), playlist->getName())); break;
    case ID_PLAYLIST_ADD_NOTE: addNote(prompt(loadString(stringAddNote), QString())); break;
    case ID_PLAYLIST_SORT_TITLE: sort(CPlayList::ByTitle); break;
    case ID_PLAYLIST_SORT_SUBTITLE: sort(CPlayList::BySubtitle); break;
    case ID_PLAYLIST_SORT_KEY: sort(CPlayList::ByKey); break;
    case ID_PLAYLIST_UNDO_SORT: undoSort(); break;
    case ID_PLAYLIST_DELETE: deletePlaylist(); break;
    case ID_PLAYLIST_EXPLORE: explore(playlist->getPath()); break;
    case newTagCommand: promptNewTag(); break;
    // The main window sends the e-mail, reached through the pane's signal.
    case ID_EMAIL_PLAYLIST: emit m_pane.mainWindowCommand(commandId); break;
    default: return false;
    }
    return true;
}

QString CPlayListCommands::prompt(const QString &caption, const QString &text)
{
    CNewPlaylistDlg dialog(&m_pane);
    if (!caption.isEmpty())
        dialog.setCaption(caption);
    dialog.setText(text);
    // The text is trimmed, so an entry of only spaces reads the same as Cancel.
    return dialog.exec() == QDialog::Accepted ? dialog.text().trimmed() : QString();
}

void CPlayListCommands::duplicateSong()
{
    // Reached only through run(), whose isEnabled() check guarantees a current playlist and a
    // selected row that is not a note; the pane is refreshed whether or not addSong() took the
    // copy.
    CPlayList *playlist = m_pane.currentPlaylist();
    // The copy keeps the entry's key.
    if (playlist->addSong(playlist->getEntry(m_pane.selectedRow())))
        playlist->save();
    m_pane.refresh();
}

void CPlayListCommands::addNote(const QString &text)
{
    CPlayList *playlist = m_pane.currentPlaylist();
    if (!playlist || text.isEmpty())
        return;
    // A note is a CSong flagged as a note that carries only its text; the playlist is saved only
    // when addSong() accepts it.
    CSong note(m_options);
    note.setNote(true);
    note.setText(text);
    if (playlist->addSong(note))
        playlist->save();
    m_pane.refresh();
}

void CPlayListCommands::newPlaylist(const QString &name)
{
    if (name.isEmpty())
        return;
    // curplaylist takes the name create() returned, so refresh() selects the new playlist in the
    // combo.
    m_options.curplaylist = m_songs.playlists().create(name).getName();
    m_pane.refresh();
}

void CPlayListCommands::duplicatePlaylist(const QString &name)
{
    CPlayList *source = m_pane.currentPlaylist();
    if (!source || name.isEmpty())
        return;
    // create() sorts the playlists, so the source is copied first.
    const CPlayList copy = *source;
    CPlayList &playlist = m_songs.playlists().create(name);
    // Each entry of the copy goes through addSong(), and the new playlist is saved once at the
    // end.
    for (int i = 0; i < copy.entryCount(); ++i)
        playlist.addSong(copy.getEntry(i));
    playlist.save();
    m_options.curplaylist = playlist.getName();
    m_pane.refresh();
}

void CPlayListCommands::renamePlaylist(const QString &name)
{
    CPlayList *playlist = m_pane.currentPlaylist();
    if (!playlist || name.isEmpty())
        return;
    // The new name gets a file of its own; the old file stays.
    playlist->setName(name);
    playlist->clearPath();
    playlist->save();
    // curplaylist follows the new name; without this, refresh() would find no match and fall back
    // to the first playlist in the combo.
    m_options.curplaylist = playlist->getName();
    m_pane.refresh();
}

void CPlayListCommands::deletePlaylist()
{
    CPlayList *playlist = m_pane.currentPlaylist();
    if (!playlist)
        return;
    // The confirmation names the playlist by curplaylist and shows its file path, and any answer
    // but OK cancels.
    const QString text = formatMessage(loadString(stringDeletePlaylist), {m_options.curplaylist, playlist->getPath()});
    if (showMessage(text, UserPrompt::Icon::Warning, UserPrompt::Buttons::OkCancel) != UserPrompt::Answer::Ok)
        return;
    CPlayLists &playlists = m_songs.playlists();
    // The playlist is found in the collection by address, because remove() takes an index.
    for (int i = 0; i < playlists.count(); ++i) {
        if (&playlists.get(i) == playlist) {
            playlists.remove(i);
            break;
        }
    }
    // curplaylist still names the deleted playlist, so refresh() matches nothing, selects the
    // first playlist in the combo and makes that one curplaylist.
    m_pane.refresh();
}

void CPlayListCommands::sort(int type)
{
    // Reached only through run(), whose isEnabled() check guarantees a current playlist; the
    // sorted order is saved at once.
    m_pane.currentPlaylist()->sortBy(type, m_songs);
    m_pane.currentPlaylist()->save();
    m_pane.refresh();
}

void CPlayListCommands::undoSort()
{
    // The playlist is saved only when undoSort() reports that it restored an order.
    if (m_pane.currentPlaylist()->undoSort())
        m_pane.currentPlaylist()->save();
    m_pane.refresh();
}

void CPlayListCommands::addToPlaylist(int index)
{
    const QList<CSong *> songs = m_pane.getSelectedSongs();
    // Being public, it checks the index and the selection again, and a false answer from
    // saveEditedSong() cancels the command.
    if (songs.isEmpty() || index < 0 || index >= m_songs.playlists().count() || !m_pane.saveEditedSong())
        return;
    CPlayList &playlist = m_songs.playlists().get(index);
    // The songs are added in row order, and the playlist is saved once after all of them.
    for (const CSong *song : songs)
        playlist.addSong(*song);
    playlist.save();
    // The counts in the combo change, and the entries when it is this playlist.
    m_pane.refresh();
}

void CPlayListCommands::toggleTag(int index)
{
    // The tag list is built here the same way as for the menu, and `index` picks from it.
    const QStringList tags = collectionTagNames(m_songs);
    const QList<CSong *> songs = m_pane.getSelectedSongs();
    if (index < 0 || index >= tags.size() || songs.isEmpty() || !m_pane.saveEditedSong())
        return;
    {
        // The watch pause lives in this inner block, so it holds while toggleSongTag() writes the
        // song files and ends before refresh(); with no watch the optional stays empty.
        std::optional<DirectoryWatch::Pause> pause;
        if (m_pane.directoryWatch)
            pause.emplace(*m_pane.directoryWatch);
        toggleSongTag(songs, tags.at(index));
    }
    m_pane.refresh();
}

void CPlayListCommands::promptNewTag()
{
    CNewPlaylistDlg dialog(&m_pane);
    dialog.setTagPrompt();
    // The dialog opens again while a name is refused, and Cancel or an empty name ends the loop.
    while (dialog.exec() == QDialog::Accepted) {
        if (addNewTag(dialog.text().trimmed()))
            return;
    }
}

bool CPlayListCommands::addNewTag(const QString &tag)
{
    // An empty name counts as done, so promptNewTag() closes the dialog without adding anything.
    if (tag.isEmpty())
        return true;
    // A refused name returns false, and promptNewTag() asks again.
    if (!acceptTagName(tag))
        return false;
    const QList<CSong *> songs = m_pane.getSelectedSongs();
    if (songs.isEmpty() || !m_pane.saveEditedSong())
        return true;
    {
        std::optional<DirectoryWatch::Pause> pause;
        if (m_pane.directoryWatch)
            pause.emplace(*m_pane.directoryWatch);
        addSongTag(songs, tag);
    }
    // The new tag becomes cursongtag only after it has been added to the selected songs.
    m_options.cursongtag = tag;
    m_pane.refresh();
    return true;
}
