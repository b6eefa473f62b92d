#include "ui/commands/PlaylistArea.h"

#include "CommandIds.h"
#include "platform/Trace.h"
#include "playlists/PlayList.h"
#include "song/Song.h"
#include "ui/CommandRouter.h"
#include "ui/SongListDlg.h"
#include "ui/SongViewDlg.h"
#include "ui/commands/CommandContext.h"
#include "ui/editor/SongEditDlg.h"
#include "ui/editor/SongTextEdit.h"
#include "ui/playlists/PlayListCommands.h"
#include "ui/playlists/PlayListDlg.h"

#include <QApplication>
#include <QTableView>

CPlaylistArea::CPlaylistArea(CCommandContext &context, CCommandRouter &router, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_pane(context.playlistPane())
{
    router.add(ID_PAGE_PLAYLISTS, {.run = [this](int) { m_context.showPlaylistsPage(); }});
    m_pane->saveEditedSong = [this] { return m_context.saveEditedSong(); };
    m_pane->directoryWatch = &context.songList()->directoryWatch();
    connect(m_pane, &CPlayListDlg::songSelected, this,
            [this](int index, int focusTarget) { m_context.showSong(index, focusTarget); }, Qt::QueuedConnection);
    // After the entry's song is shown: it arrives untransposed.
    connect(m_pane, &CPlayListDlg::setTranspose, this,
            [this](int steps) { m_context.setTranspose(steps); }, Qt::QueuedConnection);
    connect(m_pane, &CPlayListDlg::mainWindowCommand, this, [this](int id) { m_context.onCommand(id); },
            Qt::QueuedConnection);
    connect(m_pane, &CPlayListDlg::playlistItemSelected, this, &CPlaylistArea::showNote, Qt::QueuedConnection);
    connect(m_context.songEditor(), &CSongEditDlg::saveFinished, this, &CPlaylistArea::noteSaved);
}

CPlaylistArea::~CPlaylistArea() = default;

bool CPlaylistArea::pageShowing() const
{
    return m_context.isSongListShown() && !m_context.isSongsPageCurrent();
}

void CPlaylistArea::pageShown()
{
    m_pane->refresh();
    m_pane->listView()->setFocus();
    // The view showed the song list's song: it shows the entry's now.
    m_pane->reportSelectedEntry();
}

void CPlaylistArea::commandRan(int commandId)
{
    if (pageShowing())
        m_pane->followTransposeCommand(commandId, m_context.songView()->transposedKeyText());
}

bool CPlaylistArea::handleDeleteKey()
{
    if (!pageShowing() || QApplication::focusWidget() != m_pane->listView())
        return false;
    m_pane->commands()->run(ID_PLAYLIST_REMOVE);
    return true;
}

// A note entry shows in the view like a song, and the editor edits it;
// its Save writes the note back into the playlist.
void CPlaylistArea::showNote(int entryIndex)
{
    CSongEditDlg *editor = m_context.songEditor();
    const bool editorShown = m_context.editorVisible();
    // Unsaved text is offered for saving first; kept text keeps its song.
    if (!editor->setSong(nullptr))
        return;
    CPlayList *playlist = m_pane->currentPlaylist();
    if (!playlist || entryIndex < 0 || entryIndex >= playlist->entryCount()
        || !playlist->getEntry(entryIndex).isNote())
        return;
    MV_TRACE("Playlist note %d", entryIndex);
    m_context.songView()->setSong(nullptr);
    m_note = std::make_unique<CSong>(playlist->getEntry(entryIndex));
    m_context.songView()->setSong(m_note.get());
    editor->setSong(m_note.get(), entryIndex);
    m_context.updateCaption();
    if (editorShown)
        editor->textEdit()->setFocus();
    else
        m_context.songView()->focusCanvas();
}

void CPlaylistArea::noteSaved(CSong *song, bool written)
{
    if (!written || !song || song != m_note.get())
        return;
    // The row shows the new text; the selection stays, unreported.
    m_pane->fillSongList(true);
    m_context.songView()->relayout();
    m_context.updateCaption();
}
