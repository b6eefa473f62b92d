#include "ui/commands/ChordArea.h"

#include "CommandIds.h"
#include "ui/CommandRouter.h"
#include "ui/chords/ChordViewDlg.h"
#include "ui/commands/CommandContext.h"

CChordArea::CChordArea(CCommandContext &context, CCommandRouter &router, CInstruments &instruments,
                       CChords &chords, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_instruments(instruments)
    , m_chords(chords)
{
    router.add(ID_CHORDS, {.run = [this](int) { showChordView(); }});
}

CChordViewDlg *CChordArea::chordView()
{
    if (!m_chordView)
        m_chordView = new CChordViewDlg(m_context.options(), m_instruments, m_chords, m_context.mainWindow());
    return m_chordView;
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
