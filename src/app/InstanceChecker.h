#pragma once

#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QLocalServer;
class QWidget;

// Keeps Melvane to one running instance per user. A starting instance takes
// the start-up lock, then either finds the running one (and hands it its
// command line) or publishes its own main window. Published means listening
// on a local socket that only this user can reach.
class CInstanceChecker : public QObject
{
    Q_OBJECT
public:
    explicit CInstanceChecker(const QString &instanceName = QStringLiteral("Melvane"), QObject *parent = nullptr);
    ~CInstanceChecker() override;

    // Waits as long as another starting instance holds the start-up lock.
    // The lock is held until publishMainWindow or activateOtherInstance.
    void waitForStartupLock();
    bool isAnotherInstanceRunning() const;
    // Hands the command line (may be empty) to the running instance, which
    // brings its window to the front. Releases the start-up lock. False when
    // no instance could be reached.
    bool activateOtherInstance(const QStringList &commandLine);
    // Makes this instance the one others find, with `window` as the window
    // to bring forward. False when another instance already runs.
    // Releases the start-up lock.
    bool publishMainWindow(QWidget *window);

signals:
    // A later instance's command line, after its window came forward.
    void commandLineReceived(const QStringList &commandLine);

private:
    void receiveFrom(class QLocalSocket *socket);
    void bringWindowForward();

    QString m_serverName;
    QLockFile m_startupLock;
    QLocalServer *m_server = nullptr;
    QPointer<QWidget> m_window;
};
