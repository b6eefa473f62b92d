/*
 * Edits one song's text in a CSongTextEdit, holding it with "\n" breaks while the song holds CR
 * LF, and converting at each crossing (withLineFeeds on load, withCrLf on save or store). The
 * document's modified flag drives everything else: an edit starts a single-shot timer that copies
 * unsaved text to the recovery file, and a return to unmodified (save, reload, undo) stops the
 * timer and deletes the file if this session wrote or adopted it. Replacing the song goes through
 * askSaveIfModified, with m_asking blocking song changes, drops and nested questions while its
 * dialog is open. Text commands build their replacement with the EditText functions and apply it
 * through the control's replaceRange. Saving writes either the song's file or, for a note with a
 * playlist index, the current playlist's entry.
 */
#include "ui/editor/SongEditDlg.h"

#include "CommandIds.h"
#include "chords/Instruments.h"
#include "collection/Songs.h"
#include "platform/StringTable.h"
#include "platform/Trace.h"
#include "platform/UserPrompt.h"
#include "playlists/PlayList.h"
#include "settings/Options.h"
#include "song/Song.h"
#include "song/TabConversion.h"
#include "ui/editor/ChordProHighlighter.h"
#include "ui/editor/EditRecovery.h"
#include "ui/editor/EditText.h"
#include "ui/editor/SongTextEdit.h"

#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// String table index of the save question; formatMessage puts the song title into it.
constexpr int stringSongModified = 11;

// Song text (CR LF, or any break a caller left) as the control holds it.
QString withLineFeeds(QString text)
{
    // CR LF must go first: "a\r\nb\rc" gives "a\nb\nc", while replacing lone CRs first would turn
    // each CR LF into two breaks.
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
}

// Expects only "\n" breaks, as the control's text has; each one becomes CR LF.
QString withCrLf(QString text)
{
    return text.replace(u'\n', QLatin1String("\r\n"));
}

} // namespace

CSongEditDlg::CSongEditDlg(COptions &options, CSongs &songs, CInstruments &instruments, QWidget *parent)
    : QWidget(parent)
    , m_options(options)
    , m_songs(songs)
    , m_instruments(instruments)
    , m_edit(new CSongTextEdit(this))
{
    // Zero margins let the edit control fill the whole page.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit);
    m_highlighter = new CChordProHighlighter(m_options, m_edit->document());
    // The timer starts at 3 s; setRecoveryDelay can change the interval.
    m_recoveryTimer = new QTimer(this);
    m_recoveryTimer->setSingleShot(true);
    m_recoveryTimer->setInterval(3000);
    connect(m_recoveryTimer, &QTimer::timeout, this, &CSongEditDlg::keepUnsavedText);
    connect(m_edit->document(), &QTextDocument::contentsChanged, this, [this] {
        // Starting an active timer would restart it, so steady typing would keep putting the write
        // off; with the check, the first edit after a write sets when the next write happens.
        if (isModified() && !m_recoveryTimer->isActive())
            m_recoveryTimer->start();
    });
    // Saved, dropped or undone: nothing left to recover. Only a file this
    // session wrote goes; one a lost session left waits to be offered back.
    connect(m_edit->document(), &QTextDocument::modificationChanged, this, [this](bool modified) {
        if (modified)
            return;
        m_recoveryTimer->stop();
        if (m_keepsRecovery)
            CEditRecovery::remove();
        m_keepsRecovery = false;
    });
    // While the save question is open, dropped files insert nothing.
    m_edit->acceptsDrops = [this] { return !m_asking; };
    askFileName = [this] {
        return QFileDialog::getSaveFileName(this, QString(), m_options.sourcedir, QString(), nullptr,
                                            QFileDialog::DontResolveSymlinks);
    };
    askImageFile = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(),
                                            tr("Images (*.jpg *.jpeg *.png);;All Files (*)"));
    };
    applyEditFont();
    // Disabled until loadSong gets a song.
    setEnabled(false);
}

CSong *CSongEditDlg::editableSong(CSong *song)
{
    // Null stays null, and a PDF gives null, so setSong shows an empty disabled editor for both.
    return song && !song->isPdf() ? song : nullptr;
}

// ---- the song ----------------------------------------------------------------

bool CSongEditDlg::setSong(CSong *song, int playlistIndex)
{
    if (m_asking)
        return false;
    // Yes saves; No reloads and clears the modified flag; if the save failed or was cancelled, the
    // text is still modified and the current song stays.
    askSaveIfModified();
    if (isModified())
        return false;
    loadSong(editableSong(song), playlistIndex);
    return true;
}

void CSongEditDlg::loadSong(CSong *song, int playlistIndex)
{
    m_song = song;
    // Without a song the index is dropped, so save can never take the note path.
    m_playlistIndex = song ? playlistIndex : -1;
    const QString text = song ? withLineFeeds(song->getText()) : QString();
    m_edit->setPlainText(text);
    QTextCursor caret(m_edit->document());
    // The caret goes to the position stored at the last save only when it lies inside this text;
    // otherwise it stays at the start.
    if (m_options.editorCaretStart > 0 && m_options.editorCaretStart <= text.size())
        caret.setPosition(m_options.editorCaretStart);
    m_edit->setTextCursor(caret);
    m_edit->ensureCursorVisible();
    applyEditFont();
    setEnabled(song != nullptr);
    // Cleared last so the loaded text counts as unedited; if the old text was modified, this fires
    // modificationChanged(false), stopping the timer and removing this session's recovery file.
    m_edit->document()->setModified(false);
}

bool CSongEditDlg::isModified() const
{
    // Without a song nothing is modified, so an empty editor never asks.
    return m_song && m_edit->document()->isModified();
}

bool CSongEditDlg::askSaveIfModified()
{
    if (m_asking)
        return true;
    if (!isModified())
        return false;
    // The flag stays set while the modal prompt runs, making setSong return false and nested calls
    // return true.
    m_asking = true;
    const UserPrompt::Answer answer = showMessage(formatMessage(loadString(stringSongModified), {m_song->getTitle()}),
                                                  UserPrompt::Icon::Question, UserPrompt::Buttons::YesNo);
    m_asking = false;
    if (answer == UserPrompt::Answer::Yes) {
        // Returns true even when the save fails; setSong still sees isModified and keeps the song.
        save();
        return true;
    }
    // No: the file's text comes back, in the song and on the page.
    if (!m_song->getPath().isEmpty())
        m_song->reload();
    // Puts the song's text back in the control and clears the modified flag.
    loadSong(m_song, m_playlistIndex);
    return false;
}

void CSongEditDlg::storeUnsavedText()
{
    // The song gets CR LF text; the document stays modified, so the edits can still be saved or
    // dropped.
    if (isModified())
        m_song->setText(songText());
}

void CSongEditDlg::reloadIfStale()
{
    // Compared in CR LF form because the song holds its text that way.
    if (!m_song || isModified() || songText() == m_song->getText())
        return;
    const int caret = m_edit->textCursor().position();
    loadSong(m_song, m_playlistIndex);
    QTextCursor cursor = m_edit->textCursor();
    // The caret keeps its place, clamped to the new length: caret 120 in a 100-character text
    // lands at 100.
    cursor.setPosition(std::min(caret, int(m_edit->text().size())));
    m_edit->setTextCursor(cursor);
}

void CSongEditDlg::keepUnsavedText()
{
    // The flag is set only after a write succeeds, so a failed write never makes a later save
    // delete a file a lost session left.
    if (isModified() && CEditRecovery::write({m_song->getPath(), m_song->getTitle(), m_edit->text()}))
        m_keepsRecovery = true;
}

void CSongEditDlg::restoreText(const QString &text)
{
    // Replacing the whole text marks the document modified, which starts the recovery timer.
    m_edit->replaceRange(0, int(m_edit->text().size()), text, false);
    // The lost session's file now stands for these edits.
    m_keepsRecovery = true;
}

void CSongEditDlg::setRecoveryDelay(int milliseconds)
{
    // Takes effect from the timer's next start.
    m_recoveryTimer->setInterval(milliseconds);
}

QString CSongEditDlg::songText() const
{
    return withCrLf(m_edit->text());
}

QString CSongEditDlg::text() const
{
    return m_edit->text();
}

// ---- saving ------------------------------------------------------------------

bool CSongEditDlg::save()
{
    if (!m_song)
        return false;
    // Sent before anything is written, so listeners can prepare for the file change.
    emit aboutToSave();
    MV_TRACE("Save");
    // The selection start is stored for loadSong to put the caret back on the next load.
    m_options.editorCaretStart = m_edit->textCursor().selectionStart();
    // Only a note with a known playlist entry goes to the playlist; any other song goes to its own
    // file.
    const bool written = m_song->isNote() && m_playlistIndex >= 0 ? writeNote() : writeSong();
    // Clearing the flag only on success keeps failed text modified and its recovery file in place.
    if (written)
        m_edit->document()->setModified(false);
    // Sent on failure too, with the outcome.
    emit saveFinished(m_song, written);
    return written;
}

bool CSongEditDlg::writeSong()
{
    const bool hasFile = !m_song->getPath().isEmpty();
    // Playlist entries follow a changed title of a song that has a file.
    m_song->setText(songText(), hasFile);
    // A song without a file asks for a path; on cancel it returns false, though the song in memory
    // already holds the new text.
    if (!hasFile) {
        const QString path = askFileName ? askFileName() : QString();
        if (path.isEmpty())
            return false;
        m_song->setPath(path);
    }
    return m_song->save();
}

bool CSongEditDlg::writeNote()
{
    CPlayList *playlist = m_songs.playlists().findByName(m_options.curplaylist);
    // The playlist is looked up by the current playlist's name; a missing playlist or an index
    // beyond its entries writes nothing.
    if (!playlist || m_playlistIndex >= playlist->entryCount())
        return false;
    m_song->setText(songText());
    playlist->setEntry(m_playlistIndex, *m_song);
    return playlist->save();
}

// ---- queries -----------------------------------------------------------------

bool CSongEditDlg::editHasFocus() const
{
    // True only while the control is shown and is its window's focus widget.
    return m_edit->isVisible() && m_edit->window()->focusWidget() == m_edit;
}

bool CSongEditDlg::hasSelection() const
{
    return editHasFocus() && m_edit->textCursor().hasSelection();
}

bool CSongEditDlg::containsText(const QString &text) const
{
    return m_edit->text().contains(text);
}

QString CSongEditDlg::textOfSelectionOrAll() const
{
    return m_edit->textCursor().hasSelection() ? m_edit->selectedText() : m_edit->text();
}

// ---- changing the text ---------------------------------------------------------

void CSongEditDlg::insertTemplate(const QString &templ, int split)
{
    const QTextCursor cursor = m_edit->textCursor();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    // With no selection the template goes in at the caret, and the caret lands at `split`, clamped
    // to the template: "[]" with split 1 at position 10 puts the caret at 11.
    if (start == end) {
        m_edit->replaceRange(start, end, templ, false);
        QTextCursor caret = m_edit->textCursor();
        caret.setPosition(start + std::clamp(split, 0, int(templ.size())));
        m_edit->setTextCursor(caret);
        m_edit->ensureCursorVisible();
        return;
    }
    const QString text = m_edit->text();
    // A selection running to the end of the text has no break after it, so this is false.
    const bool endsAtLineEnd = end < text.size() && text.at(end) == u'\n';
    m_edit->replaceRange(start, end, templateAround(templ, split, m_edit->selectedText(), endsAtLineEnd), false);
}

QString CSongEditDlg::tabStaffTemplate() const
{
    // Builds the staff lines for the instrument CInstruments currently holds.
    return ::tabStaffTemplate(m_instruments.current());
}

void CSongEditDlg::insertChordItem(int item)
{
    // Item 0 inserts "[]" with the caret between the brackets.
    if (item == 0) {
        insertTemplate(QStringLiteral("[]"), 1);
        return;
    }
    const QStringList &chords = m_edit->chordList();
    // Item n picks entry n - 1 of the control's chord list: with ["Am", "G"], item 2 inserts "[G]"
    // with the caret after it; items out of range do nothing.
    if (item < 1 || item > chords.size())
        return;
    const QString chord = u'[' + chords.at(item - 1) + u']';
    insertTemplate(chord, int(chord.size()));
}

void CSongEditDlg::replaceSelectionOrAll(const QString &text, bool select)
{
    const QTextCursor cursor = m_edit->textCursor();
    if (cursor.hasSelection())
        m_edit->replaceRange(cursor.selectionStart(), cursor.selectionEnd(), text, select);
    else
        m_edit->replaceRange(0, int(m_edit->text().size()), text, false);
    // The lost session's file now stands for these edits.
    m_keepsRecovery = true;
}

void CSongEditDlg::insertImage(const QString &picture)
{
    MV_TRACE("selected image %s", qPrintable(picture));
    // Needs a song with its own file that is not a note, since the picture is copied into that
    // file's directory.
    if (!m_song || m_song->isNote() || m_song->getPath().isEmpty())
        return;
    const QString name = QFileInfo(picture).fileName();
    const QString target = QFileInfo(m_song->getPath()).absolutePath() + u'/' + name;
    // When the picture already is that file, no copy is made and only the link goes in.
    if (QFileInfo(picture).absoluteFilePath() != QFileInfo(target).absoluteFilePath()) {
        // A picture of that name is replaced only by a complete copy.
        const QString part = target + QStringLiteral(".part");
        // A stale ".part" from an earlier attempt is cleared first; the old picture is removed
        // only after the copy succeeded, then the copy takes its name.
        QFile::remove(part);
        if (!QFile::copy(picture, part) || (QFile::exists(target) && !QFile::remove(target))
            || !QFile::rename(part, target)) {
            MV_TRACE("Can't copy %s to %s", qPrintable(picture), qPrintable(target));
            // On any failure the partial copy goes and no {image} line is inserted.
            QFile::remove(part);
            return;
        }
    }
    // The line begins and ends with a break so the directive sits on its own line; the caret ends
    // after it.
    const QString line = QStringLiteral("\n{image: src=\"") + name + QStringLiteral("\"}\n");
    insertTemplate(line, int(line.size()));
}

void CSongEditDlg::transposeText(int steps, QChar accidental)
{
    // A scratch song does the transposition; it gets CR LF text, as songs hold it, and its result
    // comes back with "\n" breaks and stays selected.
    CSong scratch(m_options);
    scratch.setText(withCrLf(textOfSelectionOrAll()));
    scratch.transposeText(steps, accidental);
    replaceSelectionOrAll(withLineFeeds(scratch.getText()), true);
}

void CSongEditDlg::convertTabToChordPro()
{
    const QString source = textOfSelectionOrAll();
    QString converted = withLineFeeds(tabToChordPro(source));
    // The conversion ends every line; a selection without its line break
    // must not swallow the next line's start into a new one.
    if (!source.endsWith(u'\n') && converted.endsWith(u'\n'))
        converted.chop(1);
    replaceSelectionOrAll(converted, false);
}

void CSongEditDlg::runTextCommand(int commandId)
{
    const QTextCursor cursor = m_edit->textCursor();
    const bool hadSelection = cursor.hasSelection();
    // The command works on the selection, or on the whole text when there is none.
    const int start = hadSelection ? cursor.selectionStart() : 0;
    const int end = hadSelection ? cursor.selectionEnd() : int(m_edit->text().size());
    const QString examined = textOfSelectionOrAll();
    switch (commandId) {
    case ID_COPY_CHORDS:
        // Copy Chords needs a selection holding a chord, the same rule that enables its menu item.
        if (hadSelection && containsChord(examined))
            QGuiApplication::clipboard()->setText(chordPattern(examined));
        break;
    case ID_INSERT_CHORDS: {
        const QString pattern = m_edit->clipboardText();
        // Insert Chords needs a selection without chords and clipboard text with some.
        if (hadSelection && !containsChord(examined) && containsChord(pattern))
            m_edit->replaceRange(start, end, insertChordPattern(examined, pattern), true);
        break;
    }
    case ID_REMOVE_TRAILING_SPACES:
        // The clean-ups keep the result selected only when there was a selection.
        m_edit->replaceRange(start, end, removeTrailingSpaces(examined), hadSelection);
        break;
    case ID_REMOVE_LEADING_SPACES:
        m_edit->replaceRange(start, end, removeLeadingSpaces(examined), hadSelection);
        break;
    case ID_REMOVE_EMPTY_LINES:
        m_edit->replaceRange(start, end, removeEmptyLines(examined), hadSelection);
        break;
    case ID_COMMENT_LINES: {
        EditRange lines;
        // toggleComment works on the full text so it can widen the selection, or the caret, to
        // whole lines.
        const QString toggled = toggleComment(m_edit->text(), cursor.selectionStart(), cursor.selectionEnd(), &lines);
        m_edit->replaceRange(lines.start, lines.end, toggled, hadSelection);
        if (!hadSelection) {
            QTextCursor caret = m_edit->textCursor();
            // Without a selection the caret moves one position on, clamped to the text's length.
            caret.setPosition(std::min(cursor.position() + 1, int(m_edit->text().size())));
            m_edit->setTextCursor(caret);
        }
        break;
    }
    default: break;
    }
}

void CSongEditDlg::applyEditFont()
{
    QFont font(m_options.editfont.fontName);
    // The sans-serif hint picks a fallback when the named font is missing.
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(editFontPixelSize());
    font.setBold(m_options.editfont.bold != 0);
    font.setItalic(m_options.editfont.italic != 0);
    m_edit->setFont(font);
}

int CSongEditDlg::editFontPixelSize() const
{
    // The scaling is added to the font size, with a floor: size 12 with scaling -9 gives 3, raised
    // to 5.
    return std::max(minimumFontPixels, m_options.editfont.size + m_options.scaleeditview);
}

// ---- find and replace ------------------------------------------------------------

bool CSongEditDlg::findNext(const QString &needle, bool matchCase, int *position)
{
    const QString text = m_edit->text();
    // A position outside the text starts the search from the top.
    if (*position < 0 || *position >= text.size())
        *position = 0;
    const qsizetype found =
        needle.isEmpty() ? -1 : text.indexOf(needle, *position, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
    if (found < 0) {
        *position = 0;
        return false;
    }
    QTextCursor cursor = m_edit->textCursor();
    cursor.setPosition(int(found));
    cursor.setPosition(int(found + needle.size()), QTextCursor::KeepAnchor);
    m_edit->setTextCursor(cursor);
    m_edit->ensureCursorVisible();
    m_edit->setFocus();
    *position = int(found + needle.size());
    return true;
}

bool CSongEditDlg::replace(const QString &needle, const QString &replacement, bool matchCase, int *position)
{
    // Only a selection that is the searched text is replaced: a selection
    // the user made elsewhere stays.
    const QTextCursor cursor = m_edit->textCursor();
    const bool selectionMatches = cursor.hasSelection()
        && m_edit->selectedText().compare(needle, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
    // A matching selection is replaced as it stands; otherwise findNext selects the next match,
    // and without one nothing changes.
    if (!selectionMatches && !findNext(needle, matchCase, position))
        return false;
    const int start = m_edit->textCursor().selectionStart();
    m_edit->replaceRange(start, m_edit->textCursor().selectionEnd(), replacement, false);
    *position = start + int(replacement.size());
    m_edit->setFocus();
    return true;
}

int CSongEditDlg::replaceAll(const QString &needle, const QString &replacement, bool matchCase)
{
    // An empty needle is found at every position; it replaces nothing and returns 0.
    if (needle.isEmpty())
        return 0;
    QString text = m_edit->text();
    const Qt::CaseSensitivity sensitivity = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    int count = 0;
    for (qsizetype at = text.indexOf(needle, 0, sensitivity); at >= 0;
         at = text.indexOf(needle, at + replacement.size(), sensitivity)) {
        text.replace(at, needle.size(), replacement);
        ++count;
    }
    if (count > 0)
        m_edit->replaceRange(0, int(m_edit->text().size()), text, false);
    m_edit->setFocus();
    return count;
}
