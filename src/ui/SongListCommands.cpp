/*
 * Turns the song list pane's command ids into actions on the selected songs, and builds the
 * context menu that carries those ids. createContextMenu stores each action's id in its QAction
 * data, and onCommand maps an id back to an action: ranged ids index into the playlist, category
 * or tag names as listed at that moment, and the rest go through a switch. Every action that
 * writes first has the pane save the song being edited, then holds a DirectoryWatch::Pause on the
 * pane's watch while it writes, and ends by refreshing or refilling the pane. Most actions record
 * their outcome in the shared options as the current song path, playlist or tag.
 */
#include "ui/SongListCommands.h"

#include "collection/Songs.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"
#include "settings/Options.h"
#include "ui/DirectoryWatch.h"
#include "ui/NewPlaylistDlg.h"
#include "ui/SongListDlg.h"
#include "ui/SongPropertiesDlg.h"
#include "ui/SongTags.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace {

const int stringAllSongs = 10;
const int stringNewCategory = 31;
const int stringNewTag = 32856;
const int stringUnfiled = 32873;

// Compares with the texts the pane stores as entry names for its "all songs" and "unfiled" combo
// entries. The match is exact and case-sensitive.
bool isPseudoCategory(const QString &name)
{
    return name == loadString(stringAllSongs) || name == loadString(stringUnfiled);
}

} // namespace

CSongListCommands::CSongListCommands(CSongListDlg &pane, CSongs &songs, COptions &options)
    : m_pane(pane)
    , m_songs(songs)
    , m_options(options)
{
}

// Ranged ids are checked before the switch. Each range starts at its First...Command and spans
// max...Command ids, so FirstCategoryCommand + 3 picks the fourth name of categoryNames(). An
// index past the current list still returns true, so a stale id does nothing instead of reaching
// the switch.
bool CSongListCommands::onCommand(int commandId)
{
    if (commandId >= FirstPlaylistCommand && commandId < FirstPlaylistCommand + maxPlaylistCommands) {
        addToPlaylist(commandId - FirstPlaylistCommand);
        return true;
    }
    if (commandId >= FirstCategoryCommand && commandId < FirstCategoryCommand + maxCategoryCommands) {
        // The names are listed again here in the same order createContextMenu used, so the index
        // names the same entry as long as the list has not changed in between.
        const QStringList categories = m_pane.categoryNames();
        const int index = commandId - FirstCategoryCommand;
        if (index < categories.size())
            changeCategory(categories.at(index));
        return true;
    }
    if (commandId >= FirstTagCommand && commandId < FirstTagCommand + maxTagCommands) {
        const QStringList tags = m_pane.tagNames();
        const int index = commandId - FirstTagCommand;
        if (index < tags.size())
            toggleTag(tags.at(index));
        return true;
    }
    switch (commandId) {
    case DuplicateCommand:
        duplicateSong();
        return true;
    case NewPlaylistCommand:
        promptNewPlaylist();
        return true;
    case MarkCurrentCommand:
        m_pane.markCurrentSong();
        return true;
    case MarkAllCommand:
        m_pane.markAllSongs();
        return true;
    case PropertiesCommand:
        showProperties();
        return true;
    case NewTagCommand:
        promptNewTag();
        return true;
    case ModeCommand:
        // Flips between category and tag filtering; setTagMode refreshes the pane itself.
        m_pane.setTagMode(!m_pane.tagMode());
        return true;
    case ChooseDirectoryCommand:
        m_pane.chooseSongDirectory();
        return true;
    case DeleteCommand:
    case EmailCommand:
        // Delete and e-mail belong to the main window; the pane only forwards them through its
        // signal.
        emit m_pane.mainWindowCommand(commandId);
        return true;
    default:
        return false;
    }
}

// Returns null when no row is selected. The menu is parented to the pane, but the returned pointer
// owns it.
std::unique_ptr<QMenu> CSongListCommands::createContextMenu()
{
    CSong *song = m_pane.getSelectedSong();
    if (!song)
        return nullptr;
    auto menu = std::make_unique<QMenu>(&m_pane);
    auto addCommand = [](QMenu *to, const QString &text, int id) {
        QAction *action = to->addAction(text);
        action->setData(id);
        return action;
    };
    // PDF songs cannot be duplicated; duplicateSong checks this again.
    addCommand(menu.get(), QStringLiteral("&Duplicate"), DuplicateCommand)->setEnabled(!song->isPdf());

    QMenu *playlists = menu->addMenu(QStringLiteral("&Add to Playlist"));
    const QStringList playlistList = playlistNames();
    // Only the first maxPlaylistCommands playlists get entries, because any further id would fall
    // outside the range onCommand recognises.
    for (int index = 0; index < playlistList.size() && index < maxPlaylistCommands; ++index) {
        QAction *action = addCommand(playlists, playlistList.at(index), FirstPlaylistCommand + index);
        action->setCheckable(true);
        // The check shows whether the playlist holds the first selected song.
        action->setChecked(m_songs.playlists().get(index).contains(*song));
    }
    if (!playlistList.isEmpty())
        playlists->addSeparator();
    addCommand(playlists, QStringLiteral("&New Playlist..."), NewPlaylistCommand);

    QMenu *marks = menu->addMenu(QStringLiteral("&Mark"));
    addCommand(marks, QStringLiteral("&Current Song\tCtrl+Space"), MarkCurrentCommand);
    addCommand(marks, QStringLiteral("&All Songs\tCtrl+Shift+Space"), MarkAllCommand);

    QMenu *categories = menu->addMenu(QStringLiteral("&Change Category"));
    const QStringList categoryList = m_pane.categoryNames();
    for (int index = 0; index < categoryList.size() && index < maxCategoryCommands; ++index) {
        QAction *action = addCommand(categories, categoryList.at(index), FirstCategoryCommand + index);
        // The song's own category is shown checked and disabled, since moving the song there would
        // change nothing. The comparison ignores case, as the pane's filter does.
        const bool own = categoryList.at(index).compare(song->getCategory(), Qt::CaseInsensitive) == 0;
        action->setCheckable(true);
        action->setChecked(own);
        action->setEnabled(!own);
    }
    categories->addSeparator();
    // The new-category entry opens the properties dialog, where a category is typed in, so it
    // shares PropertiesCommand.
    addCommand(categories, loadString(stringNewCategory), PropertiesCommand);

    QMenu *tags = menu->addMenu(QStringLiteral("&Tags"));
    const QStringList tagList = m_pane.tagNames();
    for (int index = 0; index < tagList.size() && index < maxTagCommands; ++index) {
        QAction *action = addCommand(tags, tagList.at(index), FirstTagCommand + index);
        action->setCheckable(true);
        action->setChecked(song->hasTag(tagList.at(index)));
    }
    tags->addSeparator();
    addCommand(tags, loadString(stringNewTag), NewTagCommand);
    // The whole tag submenu is disabled for PDFs; toggleTag and addNewTag also drop PDFs from a
    // mixed selection.
    tags->setEnabled(!song->isPdf());

    menu->addSeparator();
    addCommand(menu.get(), QStringLiteral("&E-mail..."), EmailCommand);
    addCommand(menu.get(), QStringLiteral("De&lete...\tDel"), DeleteCommand);
    addCommand(menu.get(), QStringLiteral("&Properties..."), PropertiesCommand);
    return menu;
}

bool CSongListCommands::isCurrentSong(const CSong &song) const
{
    // Paths are compared case-insensitively with the remembered current song.
    return song.getPath().compare(m_options.cursongpath, Qt::CaseInsensitive) == 0;
}

QString CSongListCommands::currentCategoryForNewSong() const
{
    const QString &category = m_options.cursongcategory;
    // The pseudo entries file a song at the top level, and a stored name
    // never leads outside the song directory.
    if (isPseudoCategory(category) || !CSongPropertiesDlg::isCategoryName(category))
        return {};
    return category;
}

// The edited song is saved first so the copy gets its latest text. Only after a successful save
// does the copy's path become the current song, so the refresh that follows selects the new file.
// A failed save leaves everything as it was.
void CSongListCommands::duplicateSong()
{
    CSong *song = m_pane.getSelectedSong();
    if (!song || song->isPdf() || !m_pane.saveEditedSong())
        return;
    DirectoryWatch::Pause pause(m_pane.directoryWatch());
    CSong copy(m_options);
    copy.setText(song->getText());
    copy.setLineBreak(song->lineBreak()); // a copy of the file, line breaks and all
    copy.setCategory(currentCategoryForNewSong());
    if (!copy.save())
        return;
    m_options.cursongpath = copy.getPath();
    m_pane.refresh();
}

void CSongListCommands::addToPlaylist(int playlistIndex)
{
    const QList<CSong *> songs = m_pane.getSelectedSongs();
    // The index comes from a menu built earlier, so it is checked against the live playlist count.
    if (songs.isEmpty() || playlistIndex < 0 || playlistIndex >= m_songs.playlists().count() || !m_pane.saveEditedSong())
        return;
    DirectoryWatch::Pause pause(m_pane.directoryWatch());
    CPlayList &playlist = m_songs.playlists().get(playlistIndex);
    for (const CSong *song : songs)
        playlist.addSong(*song);
    playlist.save();
    // The playlist becomes the current one before listeners are told of the addition.
    m_options.curplaylist = playlist.getName();
    emit m_pane.addedToPlaylist();
}

void CSongListCommands::promptNewPlaylist()
{
    if (m_pane.getSelectedSongs().isEmpty())
        return;
    CNewPlaylistDlg prompt(&m_pane);
    if (prompt.exec() == QDialog::Accepted && !prompt.text().isEmpty())
        addToNewPlaylist(prompt.text());
}

// The playlist is saved after each song that addSong accepts. If addSong accepts none, nothing is
// written here.
void CSongListCommands::addToNewPlaylist(const QString &name)
{
    const QList<CSong *> songs = m_pane.getSelectedSongs();
    if (songs.isEmpty() || name.isEmpty() || !m_pane.saveEditedSong())
        return;
    DirectoryWatch::Pause pause(m_pane.directoryWatch());
    CPlayList &playlist = m_songs.playlists().create(name);
    for (const CSong *song : songs) {
        if (playlist.addSong(*song))
            playlist.save();
    }
    m_options.curplaylist = playlist.getName();
    emit m_pane.addedToPlaylist();
}

// Whether a song is current is read before the move, because the move may change its path. The
// remembered path is then updated so the selection follows the moved file.
void CSongListCommands::changeCategory(const QString &category)
{
    const QList<CSong *> songs = m_pane.getSelectedSongs();
    if (songs.isEmpty() || !m_pane.saveEditedSong())
        return;
    DirectoryWatch::Pause pause(m_pane.directoryWatch());
    for (CSong *song : songs) {
        const bool current = isCurrentSong(*song);
        if (song->changeCategory(category) && current)
            m_options.cursongpath = song->getPath();
    }
    m_pane.refresh();
}

void CSongListCommands::toggleTag(const QString &tag)
{
    QList<CSong *> songs = m_pane.getSelectedSongs();
    // PDFs take no tags and are left out. If only PDFs were selected, nothing happens.
    songs.removeIf([](const CSong *song) { return song->isPdf(); });
    if (songs.isEmpty() || !m_pane.saveEditedSong())
        return;
    DirectoryWatch::Pause pause(m_pane.directoryWatch());
    toggleSongTag(songs, tag);
    m_pane.refresh();
}

// Reuses the playlist name dialog in tag mode. The dialog reopens as long as addNewTag refuses the
// name, so the user can correct it; cancelling ends the loop.
void CSongListCommands::promptNewTag()
{
    if (m_pane.getSelectedSongs().isEmpty())
        return;
    CNewPlaylistDlg prompt(&m_pane);
    prompt.setTagPrompt();
    while (prompt.exec() == QDialog::Accepted) {
        if (addNewTag(prompt.text().trimmed()))
            return;
    }
}

// True means the prompt may close. An empty name counts as nothing to do, and only a name that
// acceptTagName refuses returns false. A new tag that is applied becomes the current tag filter.
bool CSongListCommands::addNewTag(const QString &tag)
{
    if (tag.isEmpty())
        return true;
    if (!acceptTagName(tag))
        return false;
    QList<CSong *> songs = m_pane.getSelectedSongs();
    songs.removeIf([](const CSong *song) { return song->isPdf(); });
    if (songs.isEmpty() || !m_pane.saveEditedSong())
        return true;
    DirectoryWatch::Pause pause(m_pane.directoryWatch());
    addSongTag(songs, tag);
    m_options.cursongtag = tag;
    m_pane.refresh();
    return true;
}

// The song's path is read after the dialog closes, so a change made there is kept as the current
// song. refill rebuilds the pane from the collection without a rescan from disk.
void CSongListCommands::showProperties()
{
    CSong *song = m_pane.getSelectedSong();
    if (!song || !m_pane.saveEditedSong())
        return;
    DirectoryWatch::Pause pause(m_pane.directoryWatch());
    CSongPropertiesDlg dialog(*song, m_songs, &m_pane);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_options.cursongpath = song->getPath();
    m_pane.refill();
}

// The names are in collection order, so position n matches get(n) and the id FirstPlaylistCommand
// + n.
QStringList CSongListCommands::playlistNames()
{
    QStringList names;
    for (int index = 0; index < m_songs.playlists().count(); ++index)
        names.append(m_songs.playlists().get(index).getName());
    return names;
}
