/*
 * Carries out four router commands: Play (with or without the player window), Link with Music and
 * Check for Update. Each command looks up the current song afresh from the song view and builds
 * its music path from the `sourcedir` option. Play creates one `CMusicDlg` on first use and reuses
 * it afterwards. Linking asks for a file and measures its length. It then has `placeMusicFile` put
 * the file in place and `linkSongWithMusic` record it, with the song list's directory watch paused
 * while this happens.
 */
#include "ui/commands/PlayerArea.h"

#include "CommandIds.h"
#include "platform/StringTable.h"
#include "platform/Trace.h"
#include "platform/UserPrompt.h"
#include "platform/Version.h"
#include "settings/Options.h"
#include "song/MusicLink.h"
#include "song/Song.h"
#include "ui/CommandRouter.h"
#include "ui/SongListDlg.h"
#include "ui/SongViewDlg.h"
#include "ui/commands/CommandContext.h"
#include "ui/editor/SongEditDlg.h"
#include "ui/player/MediaFile.h"
#include "ui/player/MusicDlg.h"
#include "ui/player/UpdateCheck.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>

namespace {

constexpr int stringCantWrite = 2;
constexpr int stringMp3Files = 171;
constexpr int stringWavFiles = 32878;
constexpr int stringAllFiles = 168;

// "MP3 Files (*.mp3)|*.mp3|" names a filter the way the file dialog shows it.
QString dialogFilter(int stringId)
{
    // Keeps only the text before the first '|', which is the part Qt's filter syntax reads; a
    // string without '|' comes back whole.
    return loadString(stringId).section(u'|', 0, 0);
}

} // namespace

CPlayerArea::CPlayerArea(CCommandContext &context, CCommandRouter &router, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
    // Only the shown Play is guarded by canPlay; the hidden variant always runs and relies on
    // play() returning early when there is no file.
    router.add(ID_PLAY_MUSIC, {.run = [this](int) { play(true); }, .enabled = [this](int) { return canPlay(); }});
    router.add(ID_PLAY_MUSIC_HIDDEN, {.run = [this](int) { play(false); }});
    router.add(ID_LINK_MUSIC, {.run = [this](int) { linkWithMusic(); }, .enabled = [this](int) {
                                   const CSong *song = currentSong();
                                   return song && !song->isNote();
                               }});
    router.add(ID_CHECK_UPDATE, {.run = [this](int) { checkForUpdate(); }});
}

CSong *CPlayerArea::currentSong() const
{
    return m_context.songView()->currentSong();
}

QString CPlayerArea::musicFile() const
{
    const CSong *song = currentSong();
    if (!song || song->isNote() || !song->hasMusic())
        return QString();
    // QDir::filePath leaves an absolute music path unchanged, so only relative paths are joined to
    // the source folder.
    return QDir(m_context.options().sourcedir).filePath(song->getMusicPath());
}

bool CPlayerArea::canPlay() const
{
    // A PDF's music was found on disk just now; a link may name a lost file.
    const QString file = musicFile();
    // currentSong() cannot be null here, because musicFile() is empty whenever there is no song.
    return !file.isEmpty() && (currentSong()->isPdf() || QFileInfo::exists(file));
}

void CPlayerArea::play(bool showPlayer)
{
    const QString file = musicFile();
    if (file.isEmpty())
        return;
    // The player is parented to the main window and kept for later plays; musicWindow() exposes
    // it.
    if (!m_player)
        m_player = new CMusicDlg(m_context.options(), m_context.mainWindow());
    // Read before show(), so the focus choice below can tell an already open player from a freshly
    // opened one.
    const bool wasShown = m_player->isVisible();
    if (showPlayer)
        m_player->show();
    // If the file fails to load, a player opened just now stays visible but nothing plays.
    if (!m_player->load(file))
        return;
    m_player->playPause();
    if (!showPlayer)
        return;
    // An already open player keeps the focus on its play button; a newly opened one hands the
    // focus back to the song canvas.
    if (wasShown) {
        m_player->activateWindow();
        m_player->playButton()->setFocus();
    } else {
        m_context.mainWindow()->activateWindow();
        m_context.songView()->focusCanvas();
    }
}

void CPlayerArea::linkWithMusic()
{
    CSong *song = currentSong();
    if (!song || song->isNote())
        return;
    const QString filters = QStringList{dialogFilter(stringMp3Files), dialogFilter(stringWavFiles),
                                        dialogFilter(stringAllFiles)}.join(QStringLiteral(";;"));
    const QString chosen = QFileDialog::getOpenFileName(m_context.mainWindow(), QString(),
                                                        m_context.options().sourcedir, filters);
    // A cancelled file dialog or a refused save stops the command before anything changes.
    if (chosen.isEmpty() || !m_context.saveEditedSong())
        return;
    MV_TRACE("Link with %s", qPrintable(chosen));
    // Measuring runs the event loop, and a rescan may replace every song
    // meanwhile: the song is looked up again afterwards.
    const QString songPath = song->getPath();
    // Only a non-PDF song without a stored duration is measured; otherwise seconds stays 0.
    const bool wantsDuration = !song->isPdf() && song->getDuration() == 0;
    const int seconds = wantsDuration ? mediaDurationSeconds(chosen) : 0;
    song = currentSong();
    if (!song || song->getPath() != songPath)
        return;
    CSongListDlg *songList = m_context.songList();
    // Paused so that placing the file and writing the song do not start a rescan; it restarts at
    // the end on both outcomes.
    songList->stopDirectoryWatch();
    QString error;
    const std::optional<MusicPlacement> placement =
        placeMusicFile(*song, chosen, m_context.options().sourcedir, &error);
    if (!placement) {
        showMessage(formatMessage(loadString(stringCantWrite), {chosen, error}), UserPrompt::Icon::Error);
    } else if (linkSongWithMusic(*song, *placement, seconds)) {
        m_context.songEditor()->reloadIfStale();
        songList->songWritten(*song);
        m_context.updateCaption();
    }
    songList->startDirectoryWatch();
}

void CPlayerArea::checkForUpdate()
{
    ::checkForUpdate(m_context.options().updateurl, getVersionString());
}
