/*
 * Binds the song editor to the command router: save, undo, cut, paste, select all, tab conversion,
 * the ChordPro templates, the text commands and a range of chord items. Most of the enabled rules
 * need the editor page shown or its text focused. It keeps the song list and the view in step with
 * the editor's saves, pausing the list's directory watch across each save. It also offers back an
 * edit left by an ended session, restoring the text once the editor holds the matching song.
 */
#include "ui/commands/EditorArea.h"

#include "CommandIds.h"
#include "collection/Songs.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"
#include "song/Song.h"
#include "platform/Trace.h"
#include "ui/CommandRouter.h"
#include "ui/SongListDlg.h"
#include "ui/SongViewDlg.h"
#include "ui/commands/CommandContext.h"
#include "ui/editor/EditRecovery.h"
#include "ui/editor/SongEditDlg.h"
#include "ui/editor/SongTextEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

namespace {

// Text to insert plus split, a character offset into it: for "[]" split 1 lies between the
// brackets, for "{c:}" 3 lies before the closing brace.
struct Template {
    QString text;
    int split;
};

// Two lines of two bars with four dots each, inserted between the grid directives only when
// nothing is selected.
const QString gridTemplate = QStringLiteral("|| . . . . | . . . . |\n| . . . . | . . . . ||\n");

// The question that offers a recovered edit back.
constexpr int stringRestoreEdits = 33001;

} // namespace

CEditorArea::CEditorArea(CCommandContext &context, CCommandRouter &router, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_editor(context.songEditor())
{
    registerEditCommands(router);
    registerTemplateCommands(router);
    registerTextCommands(router);
    connect(m_editor->textEdit(), &CSongTextEdit::commandRequested, this,
            [this](int commandId) { m_context.onCommand(commandId); });
    // The editor's own writes are no change from outside.
    connect(m_editor, &CSongEditDlg::aboutToSave, context.songList(), &CSongListDlg::stopDirectoryWatch);
    // editedSongSaved restarts the watch that aboutToSave stopped.
    connect(m_editor, &CSongEditDlg::saveFinished, this, &CEditorArea::editedSongSaved);
}

CEditorArea::~CEditorArea() = default;

// The editor wrote its song: the list's row (or, for a new file, the list)
// and the view follow.
void CEditorArea::editedSongSaved(CSong *song, bool written)
{
    CSongListDlg *songList = m_context.songList();
    // Queued ahead of the !written return, so a failed save still resumes watching; the zero timer
    // runs it after the current event handling.
    QTimer::singleShot(0, songList, &CSongListDlg::startDirectoryWatch);
    if (!written)
        return;
    // A collection song only has its row updated. A new file needs a full rescan, which is queued
    // because a rescan destroys every song and `song` is still compared below.
    if (m_context.songs().contains(song))
        songList->songWritten(*song);
    else if (!song->isNote()) // a note lives in its playlist, not in the song folder
        QMetaObject::invokeMethod(this, [this] { m_context.onRefreshSongs(); }, Qt::QueuedConnection);
    // Only when the view shows this very song does it lay out again and the caption follow.
    if (m_context.songView()->currentSong() == song) {
        m_context.songView()->relayout();
        m_context.updateCaption();
    }
}

bool CEditorArea::editorFocused() const
{
    // Both must hold: the editor page shown and its text focused; paste, select all, tab
    // conversion and every template rule depend on this.
    return m_context.editorVisible() && m_editor->editHasFocus();
}

void CEditorArea::registerEditCommands(CCommandRouter &router)
{
    CSongTextEdit *edit = m_editor->textEdit();
    router.add(ID_FILE_SAVE, {.run = [this](int) { m_editor->save(); },
                              .enabled = [this](int) { return m_editor->isModified(); }});
    router.add(ID_EDIT_UNDO, {.run = [edit](int) { edit->undo(); },
                              .enabled = [this, edit](int) {
                                  return m_context.editorVisible() && edit->document()->isUndoAvailable();
                              }});
    router.add(ID_EDIT_CUT, {.run = [edit](int) { edit->cut(); },
                             .enabled = [this, edit](int) {
                                 return m_context.editorVisible() && edit->textCursor().hasSelection();
                             }});
    // The rules run every few hundred milliseconds: the clipboard is asked
    // when it changes, not each time (its owner may be slow to answer).
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Caches whether the clipboard holds text; null mime data counts as no text.
    const auto clipboardChanged = [this, clipboard] {
        const QMimeData *data = clipboard->mimeData();
        m_clipboardHasText = data && data->hasText();
    };
    connect(clipboard, &QClipboard::dataChanged, this, clipboardChanged);
    // Run once now so the cache is right before the first dataChanged arrives.
    clipboardChanged();
    router.add(ID_EDIT_PASTE, {.run = [edit](int) { edit->paste(); },
                               .enabled = [this](int) { return editorFocused() && m_clipboardHasText; }});
    router.add(ID_EDIT_SELECT_ALL, {.run = [edit](int) {
                                        edit->selectAll();
                                        edit->ensureCursorVisible();
                                    },
                                    .enabled = [this](int) { return editorFocused(); }});
    router.add(ID_CONVERT_TAB, {.run = [this](int) { m_editor->convertTabToChordPro(); },
                                .enabled = [this](int) { return editorFocused(); }});
}

void CEditorArea::registerTemplateCommands(CCommandRouter &router)
{
    // One insert function serves every template id, since insertTemplate switches on the id it is
    // given.
    const auto focused = [this](int) { return editorFocused(); };
    const auto insert = [this](int id) { insertTemplate(id); };
    for (const int id : {ID_TEMPLATE_CHORD, ID_TEMPLATE_CHORUS, ID_TEMPLATE_COMMENT, ID_TEMPLATE_TAB,
                         ID_TEMPLATE_GRID, ID_TEMPLATE_DEFINE, ID_TEMPLATE_HIGHLIGHT, ID_TEMPLATE_KEY,
                         ID_TEMPLATE_TIME})
        router.add(id, {.run = insert, .enabled = focused});
    router.add(ID_TEMPLATE_IMAGE, {.run = [this](int) { insertImage(); }, .enabled = focused});
    // A song has one title and one subtitle.
    router.add(ID_TEMPLATE_TITLE, {.run = insert, .enabled = [this](int) {
                                       // Both the long and the short directive forms are checked,
                                       // so a lone "{t:" also disables the command.
                                       return editorFocused() && !m_editor->containsText(QStringLiteral("{title:"))
                                              && !m_editor->containsText(QStringLiteral("{t:"));
                                   }});
    router.add(ID_TEMPLATE_SUBTITLE, {.run = insert, .enabled = [this](int) {
                                          return editorFocused()
                                                 && !m_editor->containsText(QStringLiteral("{subtitle:"))
                                                 && !m_editor->containsText(QStringLiteral("{st:"));
                                      }});
}

void CEditorArea::registerTextCommands(CCommandRouter &router)
{
    // The editor itself tells these commands apart by id.
    const auto run = [this](int id) { m_editor->runTextCommand(id); };
    for (const int id : {ID_COPY_CHORDS, ID_INSERT_CHORDS, ID_REMOVE_TRAILING_SPACES, ID_REMOVE_LEADING_SPACES,
                         ID_REMOVE_EMPTY_LINES, ID_COMMENT_LINES})
        router.add(id, {.run = run});
    router.addRange(ID_CHORD_ITEM_FIRST, ID_CHORD_ITEM_LAST, {.run = [this](int id) {
                        MV_TRACE("Insert chord %d", id);
                        // Ids map to items from 0 upward: ID_CHORD_ITEM_FIRST inserts item 0, the
                        // next id item 1.
                        m_editor->insertChordItem(id - ID_CHORD_ITEM_FIRST);
                    }});
}

void CEditorArea::insertTemplate(int id)
{
    // A selection changes the tab, grid and define shapes: with one, only the empty directive pair
    // goes in; without one, a sample body comes with it.
    const bool selection = m_editor->hasSelection();
    Template templ;
    switch (id) {
    case ID_TEMPLATE_CHORD: templ = {QStringLiteral("[]"), 1}; break;
    case ID_TEMPLATE_CHORUS: templ = {QStringLiteral("{soc}\n\n{eoc}\n"), 6}; break;
    case ID_TEMPLATE_COMMENT: templ = {QStringLiteral("{c:}"), 3}; break;
    case ID_TEMPLATE_TAB:
        // Split 6 falls right after "{sot}\n", at the start of the second line, in both shapes;
        // the grid case works the same with "{sog}\n".
        templ = {selection ? QStringLiteral("{sot}\n{eot}\n")
                           : QStringLiteral("{sot}\n") + m_editor->tabStaffTemplate() + QStringLiteral("{eot}\n"),
                 6};
        break;
    case ID_TEMPLATE_GRID:
        templ = {selection ? QStringLiteral("{sog}\n{eog}\n")
                           : QStringLiteral("{sog}\n") + gridTemplate + QStringLiteral("{eog}\n"),
                 6};
        break;
    case ID_TEMPLATE_DEFINE:
        // Split 8 falls right after "{define ", before the chord name in the sample, in both
        // shapes.
        templ = {selection ? QStringLiteral("{define }\n") : QStringLiteral("{define C 0 0 1 0 2 3 0}\n"), 8};
        break;
    case ID_TEMPLATE_HIGHLIGHT: templ = {QStringLiteral("{soh}{eoh}"), 5}; break;
    case ID_TEMPLATE_KEY: templ = {QStringLiteral("{key: }"), 6}; break;
    case ID_TEMPLATE_TIME: templ = {QStringLiteral("{time: }"), 7}; break;
    case ID_TEMPLATE_TITLE: templ = {QStringLiteral("{title: }\n"), 8}; break;
    case ID_TEMPLATE_SUBTITLE: templ = {QStringLiteral("{subtitle: }\n"), 11}; break;
    // Any other id inserts nothing.
    default: return;
    }
    m_editor->insertTemplate(templ.text, templ.split);
}

void CEditorArea::insertImage()
{
    // An empty file name inserts nothing.
    const QString picture = m_editor->askImageFile();
    if (!picture.isEmpty())
        m_editor->insertImage(picture);
}

// Edits a killed or crashed session left unsaved are offered back.
void CEditorArea::offerRecoveredEdit()
{
    const std::optional<RecoveredEdit> edit = CEditRecovery::read();
    if (!edit)
        return;
    // The question names the song by its title, or by its path when the title is empty.
    const QString name = edit->title.isEmpty() ? edit->path : edit->title;
    // Any answer but Yes discards the recovery record.
    if (showMessage(formatMessage(loadString(stringRestoreEdits), {name}), UserPrompt::Icon::Question,
                    UserPrompt::Buttons::YesNo)
        != UserPrompt::Answer::Yes) {
        CEditRecovery::remove();
        return;
    }
    int index = -1;
    // Linear search for the collection song with the recorded path; it stops at the first match
    // and is skipped when the path is empty.
    for (int i = 0; i < m_context.songs().getCount() && index < 0 && !edit->path.isEmpty(); ++i) {
        if (m_context.songs().getSong(i).getPath() == edit->path)
            index = i;
    }
    // With no match the list stays as it is, and restoreRecoveredEdit falls back to a new song.
    if (index >= 0)
        m_context.songList()->showSong(index);
    // After the list's selection report has given the editor the song.
    QMetaObject::invokeMethod(
        this, [this, path = edit->path, text = edit->text] { restoreRecoveredEdit(path, text); },
        Qt::QueuedConnection);
}

void CEditorArea::restoreRecoveredEdit(const QString &path, const QString &text)
{
    // The editor must hold the very file the edit came from; otherwise the text goes into a new
    // song kept in m_recoveredSong, so it outlives this call.
    if (path.isEmpty() || !m_editor->song() || m_editor->song()->getPath() != path) {
        // The file is gone (or never was): saving asks for a name.
        m_recoveredSong = std::make_unique<CSong>(m_context.options());
        // If the editor does not take the new song, the text is not restored.
        if (!m_editor->setSong(m_recoveredSong.get()))
            return;
    }
    // The edit page shows first, then the recovered text replaces the editor's.
    m_context.onCommand(ID_PAGE_EDIT);
    m_editor->restoreText(text);
}
