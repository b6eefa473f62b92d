#pragma once

#include <QPlainTextEdit>
#include <QStringList>

#include <functional>

// The editor's text control: a plain text edit whose double-click selects a
// word with its chord, whose quick third click selects the line, whose
// selected text is dragged to another place (a chord to another syllable),
// which inserts dropped files as file URLs, and whose context menu carries
// the song commands. Line breaks are "\n" in its text.
class CSongTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit CSongTextEdit(QWidget *parent = nullptr);

    // The whole text with "\n" line breaks, every other character as typed.
    QString text() const;
    // The selected text likewise; empty without a selection.
    QString selectedText() const;

    // Replaces [start, end) with `text` in one undoable step; with `select`
    // the new text is selected, else the caret goes after it.
    void replaceRange(int start, int end, const QString &text, bool select);
    // Moves the selected text to `position` (a position in the text as it
    // is now) and selects it there; nothing when `position` lies inside
    // the selection.
    void moveSelectionTo(int position);
    // Selects the word at `position` with its chord, as a double-click does.
    void selectWordWithChord(int position);

    // The chord names the context menu's Chords submenu offered last.
    const QStringList &chordList() const { return m_chordList; }
    // The context menu as it opens at the caret: the control's own items
    // and the song commands, enabled as the text allows. The caller owns it.
    QMenu *createSongContextMenu();
    // The clipboard's text; tests replace it.
    std::function<QString()> clipboardText;
    // Whether dropped files may be inserted now (not while a question is open).
    std::function<bool()> acceptsDrops = [] { return true; };

signals:
    // A command of the context menu for the main window to run.
    void commandRequested(int commandId);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void addSongCommands(QMenu *menu);
    QMenu *chordsMenu(QMenu *parent);
    bool isOwnDrag(const QDropEvent *event) const;
    void insertDroppedFiles(const QList<QUrl> &urls);

    QStringList m_chordList;
    qint64 m_lastDoubleClick = -1;
    // A press inside the selection may become a drag of it.
    bool m_pressInSelection = false;
    QPoint m_pressPoint;
    bool m_dragging = false;
};
