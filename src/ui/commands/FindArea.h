#pragma once

#include <QObject>
#include <QPointer>

class CCommandContext;
class CCommandRouter;
class CFindDlg;
class CSong;
class CSongListDlg;
class CSongViewDlg;
class CSongs;

// Find and Find Next: the modeless find dialog and the search through the
// songs of the collection, from the last found place on.
class CFindArea : public QObject
{
    Q_OBJECT
public:
    // Registers the commands with `router`. The context and its panes must
    // outlive the area; `parent` is the window.
    CFindArea(CCommandContext &context, CCommandRouter &router, QObject *parent);

    // The open find dialog, else null.
    CFindDlg *findDialog() const;
    // Ends the search: the dialog goes.
    void closeFindDialog();
    // The list reports `song` (collection index `songIndex`) as the one to
    // show: the view takes it, with the found text marked when it is the
    // song a search found.
    void showReportedSong(int songIndex, CSong &song);

private:
    void find();
    void findNext();
    // With the Edit page shown the search stays in the editor's text.
    void findInEditor();
    void replaceInEditor(bool all);

    CCommandContext &m_context;
    CSongs &m_songs;
    CSongListDlg *m_songList;
    CSongViewDlg *m_view;

    QPointer<CFindDlg> m_findDialog;
    int m_findSongIndex = 0;
    int m_findTextOffset = 0;
    // A found text to mark when the song list reports the found song.
    struct FoundText {
        int songIndex = -1;
        int start = 0;
        int length = 0;
    } m_foundText;
};
