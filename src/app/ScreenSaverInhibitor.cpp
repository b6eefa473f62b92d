/*
 * Keeps a freedesktop ScreenSaver inhibition over the session D-Bus for the object's lifetime. The
 * constructor calls Inhibit and keeps the cookie it returns, and the destructor hands that cookie
 * back through UnInhibit.
 */
#include "app/ScreenSaverInhibitor.h"

#include "platform/Trace.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

namespace {

QDBusInterface screenSaver()
{
    return QDBusInterface(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
                          QStringLiteral("org.freedesktop.ScreenSaver"), QDBusConnection::sessionBus());
}

} // namespace

ScreenSaverInhibitor::ScreenSaverInhibitor()
{
    // Without a session bus, a service or a valid reply, the cookie stays 0, so isActive is false
    // and the destructor sends nothing.
    if (!QDBusConnection::sessionBus().isConnected())
        return;
    QDBusInterface service = screenSaver();
    if (!service.isValid())
        return;
    const QDBusReply<quint32> reply =
        service.call(QStringLiteral("Inhibit"), QStringLiteral("Melvane"), QStringLiteral("Playing from a song"));
    if (reply.isValid())
        m_cookie = reply.value();
    else
        MV_TRACE("Screen saver not inhibited: %s\n", qPrintable(reply.error().message()));
}

ScreenSaverInhibitor::~ScreenSaverInhibitor()
{
    if (m_cookie == 0)
        return;
    QDBusInterface service = screenSaver();
    service.call(QStringLiteral("UnInhibit"), m_cookie);
}
