/*
 * Asks a file manager on the session D-Bus to show the file selected. When the bus is down or the
 * call gets no proper reply, it opens the file's folder through the desktop services instead.
 */
#include "ui/ShowInFileManager.h"

#include "platform/Trace.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

bool showInFileManager(const QString &path)
{
    if (path.isEmpty())
        return false;
    // A relative path is made absolute against the current directory.
    const QFileInfo file(path);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        // ShowItems takes a list of file URIs and a startup id; the empty string passes none.
        call << QStringList{QUrl::fromLocalFile(file.absoluteFilePath()).toString()} << QString();
        // Waits at most three seconds, so a silent service delays the fallback by that long.
        const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
        if (reply.type() == QDBusMessage::ReplyMessage)
            return true;
        MV_TRACE("No file manager answered ShowItems: %s", qPrintable(reply.errorMessage()));
    }
    // absolutePath is the folder holding the file.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absolutePath()));
}
