/*
 * Wires the key-related commands into the command router and carries them out on the song view,
 * the song editor or the song file. The constructor registers each command with a run action and
 * optional enabled and checked rules. Those rules read the shared context, the view and the editor
 * at the moment the router asks. Commands act on the view's display transposition when the view
 * shows, and on the editor's selected text when the Edit page shows. Commands that change a song
 * file first have the context save the editor's text, pause the song list's directory watch around
 * the write, then tell the list or refresh it.
 */
#include "ui/commands/TransposeArea.h"

#include "CommandIds.h"
#include "platform/StringTable.h"
#include "platform/Trace.h"
#include "song/Song.h"
#include "ui/CommandRouter.h"
#include "ui/KeyDialog.h"
#include "ui/SongListDlg.h"
#include "ui/SongViewDlg.h"
#include "ui/commands/CommandContext.h"
#include "ui/editor/SongEditDlg.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace {

// The Transpose items: id c means c - ID_TRANSPOSE_ZERO steps, +6 first.
constexpr int transposeZero = 9990;
// The capo items: id c means fret c - capoBase; the menu offers 1 to 9, the
// tool bar's popup 1 to 15.
constexpr int capoBase = ID_CAPO_NONE;
constexpr int capoMenuFrets = 9;
constexpr int capoPopupFrets = 15;

} // namespace

// The view and song list pointers are taken once here, so the context must already hold its panes
// when the area is made.
CTransposeArea::CTransposeArea(CCommandContext &context, CCommandRouter &router, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_songList(context.songList())
    , m_view(context.songView())
{
    registerTransposeCommands(router);
    registerCapoCommands(router);
    registerSongCommands(router);
}

void CTransposeArea::registerTransposeCommands(CCommandRouter &router)
{
    // Worked case: the id transposeZero - 3 runs transposeTo(3) and is checked while the shown
    // transposition is 3; as ids rise the steps fall. While the view is hidden, shownTransposition
    // gives 0, so the mark sits on the 0-step item.
    router.addRange(ID_TRANSPOSE_FIRST, ID_TRANSPOSE_LAST,
                    {.run = [this](int id) { transposeTo(transposeZero - id); },
                     .enabled = [this](int) { return m_context.shownTextSong() != nullptr; },
                     .checked = [this](int id) { return shownTransposition() == transposeZero - id; }});
    // On the Edit page these rewrite the selected chords.
    const auto whenSongShown = [this](int) {
        // Up, Down and the flat and sharp toggles need a text song. In the view that is enough; on
        // the Edit page a selection is needed too, since transposeText works on it.
        return m_context.shownTextSong()
               && (m_context.viewVisible() || (m_context.editorVisible() && m_context.songEditor()->hasSelection()));
    };
    router.add(ID_TRANSPOSE_UP, {.run = [this](int) { transposeBy(1); }, .enabled = whenSongShown});
    router.add(ID_TRANSPOSE_DOWN, {.run = [this](int) { transposeBy(-1); }, .enabled = whenSongShown});
    // Reset drops flats or sharps before going back to 0 steps; it is enabled only by a nonzero
    // transposition in the visible view.
    router.add(ID_TRANSPOSE_RESET, {.run = [this](int) {
                                        m_view->setAccidentals(false, false);
                                        transposeTo(0);
                                    },
                                    .enabled = [this](int) {
                                        return m_context.viewVisible() && m_view->getTransposition() != 0;
                                    }});
    // There is one registration per accidental. The checked rule compares the view's current
    // accidental with this one, so at most one of the two shows a mark.
    for (const QChar accidental : {QChar(u'b'), QChar(u'#')}) {
        router.add(accidental == u'b' ? ID_ALL_FLATS : ID_ALL_SHARPS,
                   {.run = [this, accidental](int) { toggleAccidental(accidental); },
                    .enabled = whenSongShown,
                    .checked = [this, accidental](int) {
                        QChar current;
                        shownTransposition(&current);
                        return current == accidental;
                    }});
    }
    // Saving is offered once the visible view shows a text song changed by steps or by a chosen
    // accidental; with 0 steps and no accidental there is nothing to write.
    router.add(ID_SAVE_TRANSPOSED, {.run = [this](int) { saveTransposed(); },
                                    .enabled = [this](int) {
                                        QChar accidental;
                                        const int steps = m_view->getTransposition(&accidental);
                                        return m_context.viewVisible() && m_context.shownTextSong()
                                               && (steps != 0 || !accidental.isNull());
                                    }});
}

void CTransposeArea::registerCapoCommands(CCommandRouter &router)
{
    const auto whenSongShown = [this](int) { return m_context.viewVisible() && m_context.shownTextSong(); };
    // The check marks: No Capo is position 0, the menu's fret n position n.
    const auto capoIs = [this](int fret) {
        const CSong *song = m_view->currentSong();
        return (song ? song->getCapo() : 0) == fret;
    };
    router.add(ID_NO_CAPO, {.run = [this](int) { setCapo(0); },
                            .enabled = whenSongShown,
                            .checked = [capoIs](int) { return capoIs(0); }});
    // ID_CAPO_NONE equals capoBase, so it means fret 0 like No Capo, but it carries no check mark.
    router.add(ID_CAPO_NONE, {.run = [this](int) { setCapo(0); }, .enabled = whenSongShown});
    // The fret is id - capoBase: the id capoBase + 4 sets and checks fret 4.
    router.addRange(ID_CAPO_NONE + 1, ID_CAPO_LAST,
                    {.run = [this](int id) { setCapo(id - capoBase); },
                     .enabled = whenSongShown,
                     .checked = [capoIs](int id) { return capoIs(id - capoBase); }});
    // The popup waits while the editor holds unsaved text of the song.
    router.add(ID_CAPO_POPUP, {.run = [this](int) { showCapoPopup(); }, .enabled = [this, whenSongShown](int id) {
                                   return whenSongShown(id) && !m_context.songEditor()->isModified();
                               }});
}

void CTransposeArea::registerSongCommands(CCommandRouter &router)
{
    router.add(ID_SET_KEY, {.run = [this](int) { setKey(); },
                            .enabled = [this](int) { return m_context.viewVisible() && m_context.shownTextSong(); }});
    // One rule serves both commands. For ID_FROM_NNS it needs a song already in numbers, for
    // ID_TO_NNS one not in numbers. A song with no chords disables both.
    const auto nashvilleEnabled = [this](int id) {
        const CSong *song = m_context.shownTextSong();
        return song && !song->getChords().isEmpty() && song->usesNashvilleNumbers() == (id == ID_FROM_NNS);
    };
    router.add(ID_TO_NNS, {.run = [this](int) { convertNashville(true); }, .enabled = nashvilleEnabled});
    router.add(ID_FROM_NNS, {.run = [this](int) { convertNashville(false); }, .enabled = nashvilleEnabled});
}

void CTransposeArea::createTransposeItems(QMenu *transposeMenu)
{
    // Every numbered item goes in before the menu's first existing action, in id order, so the
    // items stay in order ahead of the table's own items. For an empty menu value(0) gives null,
    // and Qt then appends.
    QAction *before = transposeMenu->actions().value(0);
    for (int id = ID_TRANSPOSE_FIRST; id <= ID_TRANSPOSE_LAST; ++id) {
        const int steps = transposeZero - id;
        QAction *item = m_context.commandAction(id);
        // Positive steps get a plus sign: 3 shows "+3", 0 shows "0" and -2 shows "-2".
        item->setText(steps > 0 ? QStringLiteral("+%1").arg(steps) : QString::number(steps));
        transposeMenu->insertAction(before, item);
    }
}

void CTransposeArea::createCapoItems(QMenu *capoMenu)
{
    for (int fret = 1; fret <= capoMenuFrets; ++fret) {
        // These items use the ids capoBase + 1 to capoBase + capoMenuFrets and are labelled with
        // the fret alone.
        QAction *item = m_context.commandAction(capoBase + fret);
        item->setText(QString::number(fret));
        capoMenu->addAction(item);
    }
}

int CTransposeArea::shownTransposition(QChar *accidental) const
{
    // A hidden view counts as untransposed, both for the step marks and for the flat and sharp
    // checks.
    return m_context.viewVisible() ? m_view->getTransposition(accidental) : 0;
}

void CTransposeArea::updateTransposeMenu()
{
    // Only the accidental items and the numbered items are refreshed; their checked rules read the
    // view anew.
    QList<int> ids = {ID_ALL_SHARPS, ID_ALL_FLATS};
    for (int id = ID_TRANSPOSE_FIRST; id <= ID_TRANSPOSE_LAST; ++id)
        ids.append(id);
    m_context.updateChecks(ids);
}

// After the song list came back: outside a command, so the marks follow here.
void CTransposeArea::setTranspose(int steps)
{
    m_view->setTransposition(steps);
    updateTransposeMenu();
}

void CTransposeArea::transposeTo(int steps)
{
    // On the Edit page the steps go to the editor's text with no accidental, and the view keeps
    // its transposition. With neither page visible nothing happens.
    if (m_context.editorVisible()) {
        m_context.songEditor()->transposeText(steps, QChar());
        return;
    }
    if (!m_context.viewVisible())
        return;
    MV_TRACE("Transpose %d", steps);
    m_view->setTransposition(steps);
}

void CTransposeArea::transposeBy(int delta)
{
    // In the view the delta adds to the current transposition: at +2, Down gives transposeTo(1).
    // In the editor the delta goes straight to the text.
    if (m_context.editorVisible())
        m_context.songEditor()->transposeText(delta, QChar());
    else
        transposeTo(m_view->getTransposition() + delta);
}

void CTransposeArea::toggleAccidental(QChar accidental)
{
    if (m_context.editorVisible()) {
        m_context.songEditor()->transposeText(0, accidental);
        return;
    }
    // In the view, choosing the accidental already in force turns both off, and any other choice
    // sets only the chosen one. With sharps on, Flats turns flats on and sharps off; Flats again
    // clears both.
    QChar current;
    m_view->getTransposition(&current);
    const bool on = current != accidental;
    m_view->setAccidentals(on && accidental == u'b', on && accidental == u'#');
}

void CTransposeArea::saveTransposed()
{
    CSong *song = m_context.shownTextSong();
    // When saveEditedSong returns false the command stops before the file is touched.
    if (!song || !m_context.saveEditedSong())
        return;
    QChar accidental;
    const int steps = m_view->getTransposition(&accidental);
    // The song list's directory watch is paused across the write and resumed right after;
    // songWritten then tells the list of the new file.
    m_songList->stopDirectoryWatch();
    song->transposeText(steps, accidental);
    song->save();
    m_songList->startDirectoryWatch();
    // The file now holds the transposed chords, so the view goes back to 0 steps and no
    // accidental, then lays out the new text.
    m_view->setAccidentals(false, false);
    m_view->setTransposition(0);
    m_view->relayout();
    m_songList->songWritten(*song);
}

void CTransposeArea::setCapo(int fret)
{
    if (!m_context.saveEditedSong())
        return;
    MV_TRACE("Capo %d", fret);
    // The capo goes on the song shown: with several rows selected the
    // list's first one may be another song.
    CSong *song = m_view->currentSong();
    if (!song)
        song = m_songList->getSelectedSong();
    // A PDF song gets no capo written. With no song at all nothing happens.
    if (!song || song->isPdf())
        return;
    m_songList->stopDirectoryWatch();
    song->setCapo(fret);
    song->save();
    m_songList->startDirectoryWatch();
    m_songList->songWritten(*song);
    // The view takes the new fret only if it still shows this song.
    if (m_context.viewVisible() && m_view->currentSong() == song)
        m_view->setCapo(fret);
}

void CTransposeArea::showCapoPopup()
{
    QMenu popup(m_context.mainWindow());
    // The first item carries capoBase, the No Capo command; fret n carries capoBase + n. The popup
    // offers up to 15 frets, against 9 in the menu.
    popup.addAction(loadString(32860))->setData(capoBase);
    for (int fret = 1; fret <= capoPopupFrets; ++fret)
        popup.addAction(QStringLiteral("Capo %1").arg(fret))->setData(capoBase + fret);
    // A dismissed popup returns null and runs nothing. A chosen item goes through the context's
    // command handling, like a menu click.
    if (const QAction *chosen = popup.exec(QCursor::pos()))
        m_context.onCommand(chosen->data().toInt());
}

void CTransposeArea::setKey()
{
    CSong *song = m_context.shownTextSong();
    if (!song || !m_context.saveEditedSong())
        return;
    CKeyDialog dialog(song->getKey(), m_context.mainWindow());
    // Cancelling leaves the song and its file as they were.
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_songList->stopDirectoryWatch();
    song->setKey(dialog.key());
    song->save();
    m_songList->startDirectoryWatch();
    // After the write the context refreshes the song list as a whole, rather than reporting one
    // song written.
    m_context.refreshSongList();
}

void CTransposeArea::convertNashville(bool toNumbers)
{
    CSong *song = m_context.shownTextSong();
    if (!song || !m_context.saveEditedSong())
        return;
    m_songList->stopDirectoryWatch();
    // The conversion changes the song in memory; save then writes it.
    toNumbers ? song->convertToNashville() : song->convertFromNashville();
    song->save();
    m_songList->startDirectoryWatch();
    m_context.refreshSongList();
}
