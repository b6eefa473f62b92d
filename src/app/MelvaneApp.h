#pragma once

#include "app/InstanceChecker.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class CChords;
class CInstruments;
class CMelvaneDlg;
class COptions;
class CSongs;
class MVCloud;
class QKeyEvent;

// The program's run: reads the settings and the command line, refuses to
// run twice, shows the main window until the user quits and writes the
// settings back. The long-lived model objects are made by main() and lent here.
class CMelvaneApp : public QObject
{
    Q_OBJECT
public:
    // Without a cloud client the window has no Melvane Cloud menu.
    CMelvaneApp(COptions &options, CInstruments &instruments, CChords &chords, CSongs &songs,
                MVCloud *cloud = nullptr, QObject *parent = nullptr);
    ~CMelvaneApp() override;

    // Runs the program with the arguments after the program name. Returns
    // the process exit code: -1 when a switch asked for help, else 0.
    int initInstance(const QStringList &arguments);

    // The main window while it runs, else null.
    CMelvaneDlg *mainWindow() const;

    // Keeps this program to one running instance per user.
    CInstanceChecker &instanceChecker() { return m_instanceChecker; }

    // Where the help pages are, beside the program.
    QString helpFilePath() const { return m_helpFilePath; }

signals:
    // The main window is up and published (tests hook in here).
    void mainWindowShown(CMelvaneDlg *window);

protected:
    // The application-wide keys: zoom, transposition on the number pad,
    // next/previous song, delete.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void postCommand(int commandId);
    // The focused widget wants the key as text (a text field).
    static bool focusTakesText(const QKeyEvent &key);

    COptions &m_options;
    CInstruments &m_instruments;
    CChords &m_chords;
    CSongs &m_songs;
    MVCloud *m_cloud;
    CInstanceChecker m_instanceChecker;
    QPointer<CMelvaneDlg> m_mainWindow;
    QString m_helpFilePath;
};
