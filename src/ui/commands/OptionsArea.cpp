/*
 * Registers Options and shows the options sheet modally, with the directory watch stopped and the
 * current song out of the view and the editor until the sheet closes.
 */
#include "ui/commands/OptionsArea.h"

#include "CommandIds.h"
#include "platform/StringTable.h"
#include "ui/CommandRouter.h"
#include "ui/SongListDlg.h"
#include "ui/SongViewDlg.h"
#include "ui/commands/CommandContext.h"
#include "ui/editor/SongEditDlg.h"
#include "ui/options/OptionsPropSheet.h"

namespace {

constexpr int stringOptionsTitle = 32847;

} // namespace

COptionsArea::COptionsArea(CCommandContext &context, CCommandRouter &router, CInstruments &instruments,
                           CChords &chords, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_instruments(instruments)
    , m_chords(chords)
{
    router.add(ID_OPTIONS, {.run = [this](int) { showOptions(); }});
}

void COptionsArea::showOptions()
{
    // Nothing opens when saving the edited song returns false.
    if (!m_context.saveEditedSong())
        return;
    CSongListDlg *list = m_context.songList();
    // The sheet may change how songs are sorted and drawn: the song leaves
    // the panes and comes back with the refresh afterwards.
    list->stopDirectoryWatch();
    m_context.songView()->setSong(nullptr);
    m_context.songEditor()->setSong(nullptr);

    COptionsPropSheet sheet(m_context.options(), m_instruments, m_chords, loadString(stringOptionsTitle),
                            m_context.mainWindow());
    sheet.exec();

    // optionsClosed runs whatever exec returned, and the directory watch restarts only after it.
    m_context.optionsClosed();
    list->startDirectoryWatch();
}
