/*
 * Owns the two chord windows, builds each on first request with the main window as parent, and
 * keeps them on the song the view shows. A chord clicked in the song view opens the chord window
 * on that chord. The two router commands give a window the current song, refresh it, then show and
 * raise it. A definition asked for from the chord window is written into the song's text, saved,
 * and followed by a rescan.
 */
#include "ui/commands/ChordArea.h"

#include "CommandIds.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"
#include "song/DefinedChords.h"
#include "song/Song.h"
#include "ui/CommandRouter.h"
#include "ui/SongViewDlg.h"
#include "ui/chords/ChordOverviewDlg.h"
#include "ui/chords/ChordViewDlg.h"
#include "ui/commands/CommandContext.h"

CChordArea::CChordArea(CCommandContext &context, CCommandRouter &router, CInstruments &instruments,
                       CChords &chords, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_instruments(instruments)
    , m_chords(chords)
{
    connect(context.songView(), &CSongViewDlg::chordClicked, this, [this](const QString &name) {
        CChordViewDlg *view = chordView();
        view->setSong(m_context.shownTextSong());
        // Only a hidden window is refreshed here; a visible one keeps its drawing and just looks
        // the chord up.
        if (view->isHidden())
            view->refresh();
        view->lookUpChord(name);
    });
    router.add(ID_ALL_SONG_CHORDS, {.run = [this](int) { showChordOverview(); }});
    router.add(ID_CHORDS, {.run = [this](int) { showChordView(); }});
}

CChordViewDlg *CChordArea::chordView()
{
    if (!m_chordView) {
        m_chordView = new CChordViewDlg(m_context.options(), m_instruments, m_chords, m_context.mainWindow());
        connect(m_chordView, &CChordViewDlg::defineInSongRequested, this, &CChordArea::defineInSong);
    }
    return m_chordView;
}

QHash<QString, int> CChordArea::fingeringSteps(const CSong *song) const
{
    // Steps belong to the song the overview shows, so the result is empty in three cases: the
    // overview does not exist yet, the song is null, or the overview shows another song.
    if (!m_chordOverview || !song || m_chordOverview->song() != song)
        return {};
    return m_chordOverview->fingeringSteps();
}

void CChordArea::defineInSong(const CChord &chord)
{
    // The editor's unsaved text is offered for saving first; a refused or failed save ends the
    // command before the file is touched.
    if (!m_context.saveEditedSong())
        return;
    CSong *song = m_context.shownTextSong();
    if (!song || chord.name.isEmpty())
        return;
    song->setText(withChordDefinition(song->getText(), chord));
    if (!song->save())
        return;
    const QString title = song->getTitle();
    // The rescan destroys the song: the window takes the new one after it.
    m_chordView->setSong(nullptr);
    m_context.onRefreshSongs();
    m_chordView->setSong(m_context.shownTextSong());
    showMessage(formatMessage(loadString(30), {title}), UserPrompt::Icon::Information);
}

void CChordArea::showChordView()
{
    CChordViewDlg *view = chordView();
    view->setSong(m_context.shownTextSong());
    view->refresh();
    view->show();
    view->raise();
    view->activateWindow();
}

CChordOverviewDlg *CChordArea::chordOverview()
{
    if (!m_chordOverview)
        m_chordOverview = new CChordOverviewDlg(m_context.options(), m_instruments, m_chords, m_context.mainWindow());
    return m_chordOverview;
}

void CChordArea::showChordOverview()
{
    CChordOverviewDlg *overview = chordOverview();
    QChar accidental;
    m_context.songView()->getTransposition(&accidental);
    overview->setSong(m_context.shownTextSong(), m_context.songView()->effectiveTransposition(), accidental);
    overview->refresh();
    overview->show();
    overview->raise();
    overview->activateWindow();
}

void CChordArea::redrawWindows()
{
    if (m_chordView && m_chordView->isVisible())
        m_chordView->refresh();
    if (m_chordOverview && m_chordOverview->isVisible())
        m_chordOverview->refresh();
}
