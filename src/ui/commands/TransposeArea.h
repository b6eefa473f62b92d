#pragma once

#include <QObject>

class CCommandContext;
class CCommandRouter;
class CSongListDlg;
class CSongViewDlg;
class QMenu;

// The commands on the key a song is played in: the Transpose items and
// steps, flats or sharps, saving the transposed song, the capo (menu items
// and the tool bar's popup), the song's key, and Nashville numbers.
class CTransposeArea : public QObject
{
    Q_OBJECT
public:
    // Registers the commands with `router`. The context and its panes must
    // outlive the area; `parent` is the window.
    CTransposeArea(CCommandContext &context, CCommandRouter &router, QObject *parent);

    // Adds the numbered items around the table's own ones in the Transpose
    // and Capo menus.
    void createTransposeItems(QMenu *transposeMenu);
    void createCapoItems(QMenu *capoMenu);
    // Shows the current song transposed by `steps`.
    void setTranspose(int steps);

private:
    void registerTransposeCommands(CCommandRouter &router);
    void registerCapoCommands(CCommandRouter &router);
    void registerSongCommands(CCommandRouter &router);
    // The view's transposition as the menu shows it: none unless the view shows.
    int shownTransposition(QChar *accidental = nullptr) const;
    void updateTransposeMenu();
    // The view's transposition, or on the Edit page the text's chords.
    void transposeTo(int steps);
    void transposeBy(int delta);
    void toggleAccidental(QChar accidental);
    void saveTransposed();
    void setCapo(int fret);
    void showCapoPopup();
    void setKey();
    void convertNashville(bool toNumbers);

    CCommandContext &m_context;
    CSongListDlg *m_songList;
    CSongViewDlg *m_view;
};
