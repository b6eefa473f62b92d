/*
 * Extends the plain text control for song editing: it never wraps, and text and selectedText turn
 * the document's paragraph and line separators into "\n". replaceRange is the path for edits made
 * by code: one insert through a cursor, optionally leaving the new text selected. The context menu
 * adds the clean-ups, the chords submenu and the templates, each action emitting commandRequested
 * with its id for the owner to carry out. Mouse handling replaces the default selection drag: a
 * press inside the selection arms a drag, moving far enough starts a QDrag flagged by m_dragging,
 * and dropping it back moves the text through moveSelectionTo. A double click selects a word with
 * its chord, a quick third click selects the line, and dropped local files become file link lines.
 */
#include "ui/editor/SongTextEdit.h"

#include "CommandIds.h"
#include "platform/StringTable.h"
#include "platform/Trace.h"
#include "song/ChordText.h"
#include "ui/editor/EditText.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>

#include <algorithm>

namespace {

// String table index of the Chords submenu title.
constexpr int stringChordsMenu = 32859;
// Chord items run from ID_CHORD_ITEM_FIRST + 1 to ID_CHORD_ITEM_LAST, since the first id belongs
// to "[]".
constexpr int maxChordItems = ID_CHORD_ITEM_LAST - ID_CHORD_ITEM_FIRST;

// The edit control's text with "\n" breaks: QTextDocument writes a block
// end as U+2029 and Shift+Enter as U+2028.
QString withLineFeeds(QString text)
{
    return text.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
}

// The local files among dropped URLs.
QStringList localFiles(const QMimeData *mime)
{
    QStringList files;
    if (mime->hasUrls()) {
        for (const QUrl &url : mime->urls()) {
            if (url.isLocalFile())
                files.append(url.toLocalFile());
        }
    }
    return files;
}

} // namespace

CSongTextEdit::CSongTextEdit(QWidget *parent)
    : QPlainTextEdit(parent)
    , clipboardText([] { return QGuiApplication::clipboard()->text(); })
{
    // Without wrapping, each text line stays one line on screen.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setAcceptDrops(true);
}

QString CSongTextEdit::text() const
{
    // The raw text keeps the separators, which then become "\n" one for one, so positions match
    // the document's.
    return withLineFeeds(document()->toRawText());
}

QString CSongTextEdit::selectedText() const
{
    return withLineFeeds(textCursor().selectedText());
}

void CSongTextEdit::replaceRange(int start, int end, const QString &text, bool select)
{
    QTextCursor cursor(document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    // A single insertText makes the replacement one undo step; afterwards the cursor sits after
    // the inserted text.
    cursor.insertText(text);
    if (select) {
        // With `select` the inserted text ends up selected; otherwise the caret stays after it.
        cursor.setPosition(start);
        cursor.setPosition(start + int(text.size()), QTextCursor::KeepAnchor);
    }
    setTextCursor(cursor);
    ensureCursorVisible();
}

void CSongTextEdit::moveSelectionTo(int position)
{
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    // Nothing moves without a selection, or when the target lies inside it or on its edges.
    if (start == end || (position >= start && position <= end))
        return;
    const QString moved = selectedText();
    // The selection is removed first, so a later target shifts back by its length: selection 2 to
    // 5 dropped at 9 goes in at 6.
    const int target = position > end ? position - (end - start) : position;
    // The edit block makes removal and insertion one undo step.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    cursor.setPosition(target);
    cursor.insertText(moved);
    cursor.endEditBlock();
    cursor.setPosition(target);
    cursor.setPosition(target + int(moved.size()), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void CSongTextEdit::selectWordWithChord(int position)
{
    // The positions that wordWithChord returns fit the document, since each "\n" stands for
    // exactly one separator.
    const EditRange word = wordWithChord(text(), position);
    QTextCursor cursor = textCursor();
    cursor.setPosition(word.start);
    cursor.setPosition(word.end, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

// ---- context menu ---------------------------------------------------------------

QMenu *CSongTextEdit::createSongContextMenu()
{
    QMenu *menu = createStandardContextMenu();
    addSongCommands(menu);
    return menu;
}

void CSongTextEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createSongContextMenu();
    menu->exec(event->globalPos());
    // The menu is built anew for each right click and deleted after it closes.
    delete menu;
}

void CSongTextEdit::addSongCommands(QMenu *menu)
{
    const QString selected = selectedText();
    // Without a selection the enabling rules look at the whole text, the same range runTextCommand
    // works on.
    const QString examined = selected.isEmpty() ? text() : selected;
    const auto add = [this](QMenu *to, int id, bool enabled) {
        QAction *action = to->addAction(QString::fromUtf16(commandText(id)));
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, [this, id] { emit commandRequested(id); });
    };
    menu->addSeparator();
    add(menu, ID_REMOVE_TRAILING_SPACES, hasTrailingSpace(examined));
    add(menu, ID_REMOVE_LEADING_SPACES, hasLeadingSpace(examined));
    add(menu, ID_REMOVE_EMPTY_LINES, hasEmptyLine(examined));
    add(menu, ID_COMMENT_LINES, true);
    menu->addSeparator();
    menu->addMenu(chordsMenu(menu));
    const bool selectionHasChord = !selected.isEmpty() && containsChord(selected);
    add(menu, ID_COPY_CHORDS, selectionHasChord);
    // These rules match the checks runTextCommand makes before copying or inserting chords.
    add(menu, ID_INSERT_CHORDS, !selected.isEmpty() && !selectionHasChord && containsChord(clipboardText()));
    menu->addSeparator();
    for (const int id : {ID_TEMPLATE_CHORUS, ID_TEMPLATE_COMMENT, ID_TEMPLATE_TAB, ID_TEMPLATE_GRID,
                         ID_TEMPLATE_DEFINE, ID_TEMPLATE_HIGHLIGHT, ID_TEMPLATE_KEY, ID_TEMPLATE_TIME,
                         ID_TEMPLATE_IMAGE})
        add(menu, id, true);
}

// "[]" and the chords of the text, in the order of their names.
QMenu *CSongTextEdit::chordsMenu(QMenu *parent)
{
    auto *menu = new QMenu(loadString(stringChordsMenu), parent);
    // Rebuilt each time the menu opens, sorted case-insensitively, and cut to the number of chord
    // ids.
    m_chordList = songChordList(text());
    std::sort(m_chordList.begin(), m_chordList.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    if (m_chordList.size() > maxChordItems)
        m_chordList.resize(maxChordItems);
    const auto add = [this, menu](int id, const QString &label) {
        connect(menu->addAction(label), &QAction::triggered, this, [this, id] { emit commandRequested(id); });
    };
    add(ID_CHORD_ITEM_FIRST, QStringLiteral("[]\tCtrl+Shift+1"));
    for (int i = 0; i < m_chordList.size(); ++i)
        add(ID_CHORD_ITEM_FIRST + 1 + i, u'[' + m_chordList.at(i) + u']');
    return menu;
}

// ---- mouse ----------------------------------------------------------------------

void CSongTextEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QPlainTextEdit::mouseDoubleClickEvent(event);
        return;
    }
    // Its first press may have landed in the old selection.
    m_pressInSelection = false;
    selectWordWithChord(cursorForPosition(event->position().toPoint()).position());
    // Kept for mousePressEvent to tell a third click from a new one.
    m_lastDoubleClick = QDateTime::currentMSecsSinceEpoch();
    event->accept();
}

void CSongTextEdit::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // A quick third click selects the whole line with its line break.
        if (m_lastDoubleClick >= 0 && now - m_lastDoubleClick <= QApplication::doubleClickInterval()) {
            // Reset so a fourth click acts as a normal press.
            m_lastDoubleClick = -1;
            QTextCursor cursor = cursorForPosition(event->position().toPoint());
            cursor.movePosition(QTextCursor::StartOfBlock);
            if (!cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor))
                cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            setTextCursor(cursor);
            event->accept();
            return;
        }
        const QTextCursor selection = textCursor();
        const int at = cursorForPosition(event->position().toPoint()).position();
        // A press inside the selection, end excluded, keeps the selection and only arms a drag;
        // release or move decides what happens.
        if (selection.hasSelection() && at >= selection.selectionStart() && at < selection.selectionEnd()) {
            MV_TRACE("Cursor POS %d", at);
            m_pressInSelection = true;
            m_pressPoint = event->position().toPoint();
            event->accept();
            return;
        }
    }
    QPlainTextEdit::mousePressEvent(event);
}

void CSongTextEdit::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressInSelection) {
        QPlainTextEdit::mouseMoveEvent(event);
        return;
    }
    // The drag starts only once the mouse has moved the system's drag distance, counted as a
    // Manhattan length.
    if ((event->position().toPoint() - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    m_pressInSelection = false;
    auto *mime = new QMimeData;
    mime->setText(selectedText());
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    // The drop moves the text itself, in one undoable step.
    m_dragging = true;
    // exec blocks until the drop, so m_dragging is true exactly while dropEvent can receive this
    // control's own drag.
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    m_dragging = false;
}

void CSongTextEdit::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressInSelection) {
        // A click without a drag puts the caret there.
        m_pressInSelection = false;
        // The caret goes to the release point, clearing the selection.
        setTextCursor(cursorForPosition(event->position().toPoint()));
        event->accept();
        return;
    }
    QPlainTextEdit::mouseReleaseEvent(event);
}

// ---- drops ----------------------------------------------------------------------

void CSongTextEdit::dragEnterEvent(QDragEnterEvent *event)
{
    // Drags carrying local files are accepted here for the link insertion; anything else gets the
    // default handling.
    if (!localFiles(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
        return;
    }
    QPlainTextEdit::dragEnterEvent(event);
}

void CSongTextEdit::dragMoveEvent(QDragMoveEvent *event)
{
    if (!localFiles(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
        return;
    }
    QPlainTextEdit::dragMoveEvent(event);
}

bool CSongTextEdit::isOwnDrag(const QDropEvent *event) const
{
    return m_dragging && event->source() == this;
}

void CSongTextEdit::dropEvent(QDropEvent *event)
{
    const QStringList files = localFiles(event->mimeData());
    if (!files.isEmpty()) {
        // The file drop is accepted even when acceptsDrops refuses it, so no other handler inserts
        // anything.
        if (acceptsDrops())
            insertDroppedFiles(event->mimeData()->urls());
        event->acceptProposedAction();
        return;
    }
    if (!event->mimeData()->hasText()) {
        QPlainTextEdit::dropEvent(event);
        return;
    }
    const int at = cursorForPosition(event->position().toPoint()).position();
    // Only this control's own move drag moves the selection; any other text goes in at the drop
    // point with CRs removed and stays selected.
    if (isOwnDrag(event) && event->dropAction() == Qt::MoveAction) {
        moveSelectionTo(at);
    } else {
        replaceRange(at, at, withLineFeeds(event->mimeData()->text()).remove(u'\r'), true);
    }
    // The text is in place; the drag's source removes nothing.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    setFocus();
}

void CSongTextEdit::insertDroppedFiles(const QList<QUrl> &urls)
{
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        // Spaces become %20; every other character of the path is kept as it is.
        const QString link = QStringLiteral("file://") + url.toLocalFile().replace(u' ', QStringLiteral("%20"));
        MV_TRACE("Inserting %s", qPrintable(link));
        // Each link goes in at the caret, on a line of its own.
        insertPlainText(link + u'\n');
    }
}
