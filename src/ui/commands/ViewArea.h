#pragma once

#include <QObject>

class CAutoScrollDlg;
class CCommandContext;
class CCommandRouter;
class COptions;
class CSongViewDlg;

// The commands on how the song view shows a song: zoom and auto-zoom, the
// display choices (chords, lyrics, diagrams, title) and auto-scrolling with
// its window.
class CViewArea : public QObject
{
    Q_OBJECT
public:
    // Registers the commands with `router`. The context and its panes must
    // outlive the area; `parent` is the window.
    CViewArea(CCommandContext &context, CCommandRouter &router, QObject *parent);

    // The auto-scroll window, once F5 made it; else null.
    CAutoScrollDlg *autoScrollWindow() const { return m_autoScroll; }

signals:
    // A zoom command ran; the chord windows draw again after it.
    void zoomed();

protected:
    // Ctrl with the wheel zooms wherever the pointer is in the window.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void registerZoomCommands(CCommandRouter &router);
    void registerDisplayCommands(CCommandRouter &router);
    void registerAutoScrollCommands(CCommandRouter &router);
    void toggleAutoScrollWindow();
    void connectTimeSaving();
    bool autoScrollCommandEnabled(int commandId) const;
    void toggleDisplay(int commandId);
    void zoom(int delta);
    void zoomNormal();

    CCommandContext &m_context;
    COptions &m_options;
    CSongViewDlg *m_view;
    CAutoScrollDlg *m_autoScroll = nullptr;
};
