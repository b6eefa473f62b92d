#include "ui/playlists/PlayListCommands.h"

#include "CommandIds.h"
#include "collection/Songs.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"
#include "playlists/PlayList.h"
#include "settings/Options.h"
#include "ui/NewPlaylistDlg.h"
#include "ui/playlists/PlayListDlg.h"

#include <QMenu>

#include <climits>

namespace {

const int stringDeletePlaylist = 15;
const int stringAddNote = 37;
const int stringRenamePlaylist = 32858;

// The menu, top to bottom; 0 is a separator.
const int menuItems[] = {
    ID_PLAYLIST_MOVE_TOP, ID_PLAYLIST_MOVE_UP, ID_PLAYLIST_MOVE_DOWN, ID_PLAYLIST_MOVE_BOTTOM, 0,
    ID_PLAYLIST_DUPLICATE_SONG, ID_MARK_CURRENT, ID_MARK_ALL, 0, ID_PLAYLIST_REMOVE, 0,
    ID_PLAYLIST_NEW, ID_PLAYLIST_DUPLICATE, ID_PLAYLIST_RENAME, ID_PLAYLIST_ADD_NOTE, 0,
    ID_PLAYLIST_SORT_TITLE, ID_PLAYLIST_SORT_SUBTITLE, ID_PLAYLIST_SORT_KEY, ID_PLAYLIST_UNDO_SORT, 0,
    ID_EMAIL_PLAYLIST, 0, ID_PLAYLIST_DELETE,
};

} // namespace

CPlayListCommands::CPlayListCommands(CPlayListDlg &pane, CSongs &songs, COptions &options)
    : QObject(&pane), m_pane(pane), m_songs(songs), m_options(options)
{
}

QMenu *CPlayListCommands::createMenu()
{
    auto *menu = new QMenu(&m_pane);
    for (int id : menuItems) {
        if (id == 0) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(QString::fromUtf16(commandText(id)), this, [this, id] { run(id); });
        action->setEnabled(isEnabled(id));
    }
    return menu;
}

void CPlayListCommands::popup(const QPoint &globalPos)
{
    QMenu *menu = createMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

bool CPlayListCommands::isEnabled(int commandId) const
{
    CPlayList *playlist = m_pane.currentPlaylist();
    const int row = m_pane.selectedRow();
    const bool selected = playlist && row >= 0;
    switch (commandId) {
    case ID_PLAYLIST_MOVE_TOP:
    case ID_PLAYLIST_MOVE_UP:
        return selected && row > 0;
    case ID_PLAYLIST_MOVE_DOWN:
    case ID_PLAYLIST_MOVE_BOTTOM:
        return selected && row < playlist->entryCount() - 1;
    case ID_PLAYLIST_DUPLICATE_SONG:
        return selected && !playlist->getEntry(row).isNote();
    case ID_PLAYLIST_REMOVE:
    case ID_MARK_CURRENT:
        return selected;
    case ID_PLAYLIST_UNDO_SORT:
        return playlist && CPlayList(*playlist).undoSort();
    case ID_PLAYLIST_NEW:
        return true;
    default:
        return playlist != nullptr;
    }
}

bool CPlayListCommands::run(int commandId)
{
    if (!isEnabled(commandId))
        return true;
    CPlayList *playlist = m_pane.currentPlaylist();
    const int row = m_pane.selectedRow();
    switch (commandId) {
    case ID_PLAYLIST_MOVE_TOP: m_pane.moveSelectedTo(0); break;
    case ID_PLAYLIST_MOVE_UP: m_pane.moveSelectedTo(row - 1); break;
    case ID_PLAYLIST_MOVE_DOWN: m_pane.moveSelectedTo(row + 1); break;
    case ID_PLAYLIST_MOVE_BOTTOM: m_pane.moveSelectedTo(INT_MAX); break;
    case ID_PLAYLIST_DUPLICATE_SONG: duplicateSong(); break;
    case ID_MARK_CURRENT: m_pane.markCurrent(); break;
    case ID_MARK_ALL: m_pane.markAll(); break;
    case ID_PLAYLIST_REMOVE: m_pane.removeSelected(); break;
    case ID_PLAYLIST_NEW: newPlaylist(prompt(QString(), QString())); break;
    case ID_PLAYLIST_DUPLICATE: duplicatePlaylist(prompt(QString(), playlist->getName())); break;
    case ID_PLAYLIST_RENAME: renamePlaylist(prompt(loadString(stringRenamePlaylist), playlist->getName())); break;
    case ID_PLAYLIST_ADD_NOTE: addNote(prompt(loadString(stringAddNote), QString())); break;
    case ID_PLAYLIST_SORT_TITLE: sort(CPlayList::ByTitle); break;
    case ID_PLAYLIST_SORT_SUBTITLE: sort(CPlayList::BySubtitle); break;
    case ID_PLAYLIST_SORT_KEY: sort(CPlayList::ByKey); break;
    case ID_PLAYLIST_UNDO_SORT: undoSort(); break;
    case ID_PLAYLIST_DELETE: deletePlaylist(); break;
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
    return dialog.exec() == QDialog::Accepted ? dialog.text().trimmed() : QString();
}

void CPlayListCommands::duplicateSong()
{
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
    m_options.curplaylist = name;
    m_pane.refresh();
}

void CPlayListCommands::deletePlaylist()
{
    CPlayList *playlist = m_pane.currentPlaylist();
    if (!playlist)
        return;
    const QString text = formatMessage(loadString(stringDeletePlaylist), {m_options.curplaylist, playlist->getPath()});
    if (showMessage(text, UserPrompt::Icon::Warning, UserPrompt::Buttons::OkCancel) != UserPrompt::Answer::Ok)
        return;
    CPlayLists &playlists = m_songs.playlists();
    for (int i = 0; i < playlists.count(); ++i) {
        if (&playlists.get(i) == playlist) {
            playlists.remove(i);
            break;
        }
    }
    m_pane.refresh();
}

void CPlayListCommands::sort(int type)
{
    m_pane.currentPlaylist()->sortBy(type, m_songs);
    m_pane.currentPlaylist()->save();
    m_pane.refresh();
}

void CPlayListCommands::undoSort()
{
    if (m_pane.currentPlaylist()->undoSort())
        m_pane.currentPlaylist()->save();
    m_pane.refresh();
}
