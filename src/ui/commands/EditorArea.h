#pragma once

#include <QObject>

#include <memory>

class CCommandContext;
class CCommandRouter;
class CSong;
class CSongEditDlg;

// The commands of the song editor: Save, Undo, Cut, Paste, Select All, the
// Chordpro templates, Convert Tab to Chordpro, and the commands of the
// editor's context menu (the clean-ups, the chords, Comment/Uncomment).
class CEditorArea : public QObject
{
    Q_OBJECT
public:
    // Registers the commands with `router`. The context and its editor must
    // outlive the area; `parent` is the window.
    CEditorArea(CCommandContext &context, CCommandRouter &router, QObject *parent);
    ~CEditorArea() override;

    // Edits that a killed or crashed session left unsaved are offered back
    // (once the window shows).
    void offerRecoveredEdit();

private:
    void registerEditCommands(CCommandRouter &router);
    void registerTemplateCommands(CCommandRouter &router);
    void registerTextCommands(CCommandRouter &router);
    // The editor is the shown page and its text control has the focus.
    bool editorFocused() const;
    void insertTemplate(int commandId);
    void insertImage();
    void restoreRecoveredEdit(const QString &path, const QString &text);
    void editedSongSaved(CSong *song, bool written);

    CCommandContext &m_context;
    CSongEditDlg *m_editor;
    bool m_clipboardHasText = false;
    // A recovered song whose file is gone or was never saved.
    std::unique_ptr<CSong> m_recoveredSong;
};
