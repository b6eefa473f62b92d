/*
 * Keeps one running instance per user and settings store, using a local socket named from the
 * store's path. A starting instance first takes the startup lock with waitForStartupLock. It then
 * either hands its command line to the running instance with activateOtherInstance, or takes the
 * socket name with publishMainWindow. Both of these release the lock, so two instances starting at
 * once cannot both find no server. A received command line raises the published window and is
 * emitted as commandLineReceived.
 */
#include "app/InstanceChecker.h"

#include "platform/ProfileStore.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QApplication>
#include <QWidget>

namespace {

constexpr int connectTimeoutMs = 1000;

// One instance per user and settings store: the store's path names it.
QString serverNameFor(const QString &instanceName)
{
    // The name is the instance name, a dash, and the first 12 hex digits of the MD5 hash of the
    // store path.
    const QByteArray hash = QCryptographicHash::hash(ProfileStore::storeFile().toUtf8(), QCryptographicHash::Md5);
    return instanceName + u'-' + QString::fromLatin1(hash.toHex().left(12));
}

} // namespace

CInstanceChecker::CInstanceChecker(const QString &instanceName, QObject *parent)
    : QObject(parent)
    , m_serverName(serverNameFor(instanceName))
    , m_startupLock(QDir::tempPath() + u'/' + m_serverName + QStringLiteral(".lock"))
{
    // A lock left by a crashed instance is recognised by its dead process id.
    m_startupLock.setStaleLockTime(0);
}

CInstanceChecker::~CInstanceChecker() = default;

void CInstanceChecker::waitForStartupLock()
{
    // Blocks until any other starting instance has unlocked.
    m_startupLock.lock();
}

bool CInstanceChecker::isAnotherInstanceRunning() const
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    const bool running = socket.waitForConnected(connectTimeoutMs);
    socket.abort();
    return running;
}

bool CInstanceChecker::activateOtherInstance(const QStringList &commandLine)
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    bool delivered = false;
    if (socket.waitForConnected(connectTimeoutMs)) {
        QDataStream out(&socket);
        out << commandLine;
        socket.flush();
        // waitForBytesWritten returns false when nothing was left to write, so an empty buffer
        // also counts as delivered.
        delivered = socket.waitForBytesWritten(connectTimeoutMs) || socket.bytesToWrite() == 0;
        socket.disconnectFromServer();
        if (socket.state() != QLocalSocket::UnconnectedState)
            socket.waitForDisconnected(connectTimeoutMs);
    }
    // The lock is released even when nothing was delivered.
    m_startupLock.unlock();
    return delivered;
}

bool CInstanceChecker::publishMainWindow(QWidget *window)
{
    if (isAnotherInstanceRunning())
        return false;
    m_window = window;
    m_server = new QLocalServer(this);
    // Only the current user may connect.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Nobody answered, so a socket file left behind by a crash is stale.
    QLocalServer::removeServer(m_serverName);
    const bool listening = m_server->listen(m_serverName);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        // Every queued connection is taken, since one signal may stand for several.
        while (QLocalSocket *socket = m_server->nextPendingConnection())
            receiveFrom(socket);
    });
    m_startupLock.unlock();
    return listening;
}

void CInstanceChecker::receiveFrom(QLocalSocket *socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        QDataStream in(socket);
        // Reading in a transaction rolls back a half-arrived list, so the next readyRead reads it
        // whole.
        in.startTransaction();
        QStringList commandLine;
        in >> commandLine;
        if (!in.commitTransaction())
            return; // wait for the rest
        // Disconnecting lets the sender's waitForDisconnected return; the socket then deletes
        // itself.
        socket->disconnectFromServer();
        bringWindowForward();
        emit commandLineReceived(commandLine);
    });
}

void CInstanceChecker::bringWindowForward()
{
    // Nothing is raised until publishMainWindow has stored a window.
    if (!m_window)
        return;
    if (m_window->isMinimized())
        m_window->showNormal();
    QWidget *target = m_window->window();
    // An open modal dialog is raised instead of the main window, so it is the one activated.
    if (QWidget *popup = QApplication::activeModalWidget())
        target = popup;
    target->raise();
    target->activateWindow();
}
