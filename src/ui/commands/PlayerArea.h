#pragma once

#include <QObject>

class CCommandContext;
class CCommandRouter;
class CMusicDlg;
class CSong;

// Music linked to songs and the update check: Play (with and without the
// player window), Link with Music, and Check for Update.
class CPlayerArea : public QObject
{
    Q_OBJECT
public:
    // Registers the commands with `router`. The context must outlive the
    // area; `parent` is the window.
    CPlayerArea(CCommandContext &context, CCommandRouter &router, QObject *parent);

    // The player window, once a Play command made it; else null.
    CMusicDlg *musicWindow() const { return m_player; }

private:
    // The song the commands act on: the one the view shows.
    CSong *currentSong() const;
    // The current song's music file, made absolute; empty without one.
    QString musicFile() const;
    bool canPlay() const;
    void play(bool showPlayer);
    void linkWithMusic();
    void checkForUpdate();

    CCommandContext &m_context;
    CMusicDlg *m_player = nullptr;
};
