#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class CChordProHighlighter;
class CInstruments;
class COptions;
class CSong;
class CSongs;
class CSongTextEdit;
class QTimer;

// The song editor, the right column's Edit page: the current song's text in
// a plain text control with the song commands around it. It never loses an
// edit silently: whatever replaces its song asks first (askSaveIfModified),
// and leaving the page puts unsaved text into the song in memory so that the
// view shows it. Line breaks are "\n" in the control and CR LF in the song,
// which writes the file with the breaks the file had.
//
// Settings used: editfont, scaleeditview, editorCaretStart, curplaylist.
class CSongEditDlg : public QWidget
{
    Q_OBJECT
public:
    // The smallest text height of the editor, in pixels.
    static constexpr int minimumFontPixels = 5;

    // All three must outlive the editor.
    CSongEditDlg(COptions &options, CSongs &songs, CInstruments &instruments, QWidget *parent = nullptr);

    // Shows `song` (none, or a PDF: an empty, disabled editor), after asking
    // to save unsaved text. False when the editor keeps its text and song:
    // the question is open, or the save failed or was cancelled.
    // `playlistIndex` names the entry of the current playlist a note came from.
    bool setSong(CSong *song, int playlistIndex = -1);
    CSong *song() const { return m_song; }
    // The song the editor would show for `song`: none for a PDF.
    static CSong *editableSong(CSong *song);

    // Writes the text to the song's file (asking for a name when it has
    // none); false when nothing was written, the text staying modified.
    bool save();
    // With unsaved text, asks string 11 whether to save. Yes saves; No
    // re-reads the song's file, dropping the edits. True when it saved or
    // when the question is open already (then nothing may touch the song).
    bool askSaveIfModified();
    bool isAsking() const { return m_asking; }
    bool isModified() const;
    // The editor is leaving the screen: unsaved text goes into the song in
    // memory (still unsaved), so the view shows it.
    void storeUnsavedText();
    // The editor comes on screen: a song a command wrote meanwhile (capo,
    // key, transposition) is shown as written, unless the text has edits.
    void reloadIfStale();

    // The focused control is the shown edit control (with a selection).
    bool editHasFocus() const;
    bool hasSelection() const;
    bool containsText(const QString &text) const;
    QString text() const;

    // Inserts `templ` ("\n" breaks) at the caret, caret at `split`, or around
    // the selection.
    void insertTemplate(const QString &templ, int split);
    // The tab template: a staff line per string of the current instrument.
    QString tabStaffTemplate() const;
    // 0: "[]"; n: chord n - 1 of the Chords submenu, caret after it.
    void insertChordItem(int item);
    // Copies `picture` beside the song (replacing one of that name) and
    // links it with an {image} line at the caret. Not for a PDF, a note or
    // a song without a file.
    void insertImage(const QString &picture);
    // Transposes the chords of the selection, or of the whole text.
    void transposeText(int steps, QChar accidental);
    // Rewrites the selection, or the whole text, from tab notation.
    void convertTabToChordPro();
    void replaceSelectionOrAll(const QString &text, bool select);
    QString textOfSelectionOrAll() const;
    // The font from editfont and scaleeditview, at least 5 pixels high.
    void applyEditFont();
    int editFontPixelSize() const;

    // The context menu's commands (Copy Chords, Insert Chords, the
    // clean-ups, Comment/Uncomment).
    void runTextCommand(int commandId);

    // Searches from `*position`; selects and shows a find, moving
    // `*position` past it, else resets it to 0. False when none was found.
    bool findNext(const QString &needle, bool matchCase, int *position);
    // Replaces the selection (or the next find) by `replacement`.
    bool replace(const QString &needle, const QString &replacement, bool matchCase, int *position);
    // Replaces every occurrence; the number replaced.
    int replaceAll(const QString &needle, const QString &replacement, bool matchCase);

    // Puts recovered text of a lost session in place of the song's, as
    // unsaved edits.
    void restoreText(const QString &text);
    // How long after an edit the unsaved text is kept in the recovery file.
    void setRecoveryDelay(int milliseconds);

    CSongTextEdit *textEdit() const { return m_edit; }
    CChordProHighlighter *highlighter() const { return m_highlighter; }
    // The file name for a new song; empty when the user cancelled. The
    // window asks with a file dialog; tests answer themselves.
    std::function<QString()> askFileName;
    // The picture for {image}; empty when the user cancelled.
    std::function<QString()> askImageFile;

signals:
    // Around the writing of a file: the directory watch pauses.
    void aboutToSave();
    void saveFinished(CSong *song, bool written);

private:
    void loadSong(CSong *song, int playlistIndex);
    bool writeSong();
    bool writeNote();
    // The edit text as the song holds it: CR LF breaks.
    QString songText() const;
    void keepUnsavedText();

    COptions &m_options;
    CSongs &m_songs;
    CInstruments &m_instruments;
    CSongTextEdit *m_edit;
    CChordProHighlighter *m_highlighter;
    QTimer *m_recoveryTimer;
    bool m_keepsRecovery = false; // the recovery file holds this session's text
    CSong *m_song = nullptr;
    int m_playlistIndex = -1;
    bool m_asking = false;
};
