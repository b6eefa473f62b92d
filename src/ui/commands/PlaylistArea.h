#pragma once

#include <QObject>

#include <memory>

class CCommandContext;
class CCommandRouter;
class CPlayListDlg;
class CSong;

// The main window's side of the Playlists page: F6, what a chosen entry
// shows (its song in the entry's key, or a note in the view and the
// editor), the key a transposition leaves with the entry, and the Delete
// key on the page's list.
class CPlaylistArea : public QObject
{
    Q_OBJECT
public:
    // Registers the commands with `router`. The context and its panes must
    // outlive the area; `parent` is the window.
    CPlaylistArea(CCommandContext &context, CCommandRouter &router, QObject *parent);
    ~CPlaylistArea() override;

    // The page became the shown one: the list is filled again and focused.
    void pageShown();
    // A command ran: while the page shows, a transposition leaves its key
    // with the selected entry.
    void commandRan(int commandId);
    // Delete with the focus on the page's list removes the selected
    // entries; false when the key is not the page's.
    bool handleDeleteKey();
    // The note entry the view and the editor show, else null.
    CSong *shownNote() const { return m_note.get(); }

private:
    bool pageShowing() const;
    void showNote(int entryIndex);
    void noteSaved(CSong *song, bool written);

    CCommandContext &m_context;
    CPlayListDlg *m_pane;
    // The view and the editor point at it while a note shows.
    std::unique_ptr<CSong> m_note;
};
