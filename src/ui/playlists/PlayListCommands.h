#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

class COptions;
class CPlayListDlg;
class CSongs;
class QMenu;

// The playlist pane's context menu and the commands behind it: moves,
// duplicates, removal, notes, sorts, and the new, duplicated, renamed or
// deleted playlist. Every change is saved at once and the pane refilled.
class CPlayListCommands : public QObject
{
    Q_OBJECT
public:
    CPlayListCommands(CPlayListDlg &pane, CSongs &songs, COptions &options);

    // The menu at `globalPos`, its items greyed as the selection allows.
    void popup(const QPoint &globalPos);
    // Builds the menu without showing it (the caller owns it).
    QMenu *createMenu();
    // Runs a command of the menu; false for an id it does not know.
    bool run(int commandId);
    bool isEnabled(int commandId) const;

    // The commands behind the prompts, given the entered text.
    void addNote(const QString &text);
    void newPlaylist(const QString &name);
    void duplicatePlaylist(const QString &name);
    void renamePlaylist(const QString &name);
    void deletePlaylist();

private:
    void duplicateSong();
    void sort(int type);
    void undoSort();
    // The one-line prompt; empty when cancelled.
    QString prompt(const QString &caption, const QString &text);

    CPlayListDlg &m_pane;
    CSongs &m_songs;
    COptions &m_options;
};
