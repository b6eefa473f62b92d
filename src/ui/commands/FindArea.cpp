/*
 * Runs the modeless find dialog and steps a search through the collection's songs, or through the
 * editor's text when the Edit page is shown. The position lives in m_findSongIndex and
 * m_findTextOffset: Find resets both, and each Find Next moves them past the last hit. A hit in
 * the collection is kept in m_foundText and marked when the song list reports that song through
 * showReportedSong.
 */
#include "ui/commands/FindArea.h"

#include "CommandIds.h"
#include "collection/Songs.h"
#include "platform/StringTable.h"
#include "platform/Trace.h"
#include "platform/UserPrompt.h"
#include "ui/CommandRouter.h"
#include "ui/FindDlg.h"
#include "ui/SongListDlg.h"
#include "ui/SongViewDlg.h"
#include "ui/commands/CommandContext.h"
#include "ui/editor/SongEditDlg.h"

CFindArea::CFindArea(CCommandContext &context, CCommandRouter &router, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_songs(context.songs())
    , m_songList(context.songList())
    , m_view(context.songView())
{
    router.add(ID_EDIT_FIND, {.run = [this](int) { find(); }});
    // Find Next is enabled only while a dialog exists, and the QPointer goes null by itself once
    // the dialog is deleted.
    router.add(ID_FIND_NEXT, {.run = [this](int) { findNext(); },
                              .enabled = [this](int) { return !m_findDialog.isNull(); }});
}

CFindDlg *CFindArea::findDialog() const
{
    return m_findDialog;
}

void CFindArea::find()
{
    // A visible dialog is left as it is, while a hidden one, as after a hit, is thrown away and
    // the search starts again at the first song.
    if (m_findDialog && m_findDialog->isVisible())
        return;
    closeFindDialog();
    m_findSongIndex = 0;
    m_findTextOffset = 0;
    m_findDialog = new CFindDlg(m_context.mainWindow(), m_context.editorVisible());
    m_findDialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_findDialog, &CFindDlg::findNext, this, &CFindArea::findNext);
    connect(m_findDialog, &CFindDlg::replace, this, [this] { replaceInEditor(false); });
    connect(m_findDialog, &CFindDlg::replaceAll, this, [this] { replaceInEditor(true); });
    // Closing the dialog ends the search.
    connect(m_findDialog, &QDialog::finished, this, &CFindArea::closeFindDialog);
    m_findDialog->show();
    m_findDialog->activateWindow();
}

void CFindArea::findNext()
{
    if (!m_findDialog)
        return;
    MV_TRACE("OnDoFind");
    if (m_context.editorVisible()) {
        findInEditor();
        return;
    }
    const bool matchCase = m_findDialog->matchCase();
    const QString needle = m_findDialog->text();
    if (needle.isEmpty())
        return;
    const Qt::CaseSensitivity sensitivity = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Each step to the next song resets the offset to 0, and the offset check skips a song whose
    // text is shorter than the stored offset.
    for (; m_findSongIndex < m_songs.getCount(); ++m_findSongIndex, m_findTextOffset = 0) {
        CSong &song = m_songs.getSong(m_findSongIndex);
        const QString text = song.getText();
        if (m_findTextOffset > text.size())
            continue;
        const qsizetype found = text.indexOf(needle, m_findTextOffset, sensitivity);
        if (found < 0)
            continue;
        m_findDialog->hide();
        m_context.showSongsPage();
        // The list reports the song it shows; the found text is marked then,
        // and now in case the song is shown already.
        m_foundText = {m_findSongIndex, int(found), int(needle.size())};
        m_songList->showSong(m_findSongIndex);
        if (m_context.viewVisible() && m_view->currentSong() == &song) {
            m_view->setSong(&song, int(found), int(needle.size()));
            m_view->scrollToTextPosition(int(found));
        }
        // The next search starts one past the hit: "la" found at 10 continues at 11, so
        // overlapping hits are found too.
        m_findTextOffset = int(found) + 1;
        m_context.mainWindow()->activateWindow();
        return;
    }
    // Once every remaining song has been searched the dialog closes, so the next Find starts over
    // at the first song.
    showMessage(formatMessage(loadString(32841), {needle}), UserPrompt::Icon::Information);
    closeFindDialog();
    m_context.mainWindow()->activateWindow();
}

void CFindArea::findInEditor()
{
    // The editor reads and moves m_findTextOffset itself, so the collection and editor searches
    // share one offset.
    m_context.songEditor()->findNext(m_findDialog->text(), m_findDialog->matchCase(), &m_findTextOffset);
}

void CFindArea::replaceInEditor(bool all)
{
    if (!m_findDialog || !m_context.editorVisible())
        return;
    CSongEditDlg *editor = m_context.songEditor();
    if (!all) {
        editor->replace(m_findDialog->text(), m_findDialog->replacement(), m_findDialog->matchCase(),
                        &m_findTextOffset);
        return;
    }
    editor->replaceAll(m_findDialog->text(), m_findDialog->replacement(), m_findDialog->matchCase());
    m_findDialog->hide();
    m_context.mainWindow()->activateWindow();
}

void CFindArea::closeFindDialog()
{
    if (!m_findDialog)
        return;
    CFindDlg *dialog = m_findDialog;
    // The pointer is cleared first, so the finished signal or a second call sees no dialog and
    // returns at once. Disconnecting keeps the dialog's signals away from this area until
    // deleteLater runs.
    m_findDialog = nullptr;
    dialog->disconnect(this);
    dialog->hide();
    dialog->deleteLater();
}

void CFindArea::showReportedSong(int songIndex, CSong &song)
{
    if (m_foundText.songIndex == songIndex) {
        m_view->setSong(&song, m_foundText.start, m_foundText.length);
        m_view->scrollToTextPosition(m_foundText.start);
    } else {
        m_view->setSong(&song);
    }
    // The mark is used once, so a later showing of the same song comes without it.
    m_foundText = {};
}
