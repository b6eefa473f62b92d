#pragma once

#include "app/InstanceChecker.h"

#include <QDialog>

class COptions;

// The main window. It runs modally for the whole session, keeps its
// placement in the settings and is the window a second start brings forward.
class CMelvaneDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CMelvaneDlg(COptions &options, QWidget *parent = nullptr);
    ~CMelvaneDlg() override;

    CInstanceChecker &instanceChecker() { return m_instanceChecker; }

    // Runs a menu, tool bar or key command.
    void onCommand(int commandId);
    // The Delete key, offered before any pane sees it; true when used.
    bool handleDeleteKey();
    // Whether Space and Backspace step through the songs: the song view is
    // shown and the focus is in the view or one of the song lists.
    bool songKeysApply() const;

    void done(int result) override;

signals:
    // The window is shown and other instances can find it.
    void published();
    void commandReceived(int commandId);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyPlacement();
    void storePlacement();

    COptions &m_options;
    CInstanceChecker m_instanceChecker;
    bool m_published = false;
};
