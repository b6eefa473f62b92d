#include "platform/Version.h"

#include "version.h"

#include <QDateTime>
#include <QLocale>

QString getVersionString()
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(MELVANE_VERSION_MAJOR)
        .arg(MELVANE_VERSION_MINOR)
        .arg(MELVANE_VERSION_PATCH)
        .arg(MELVANE_VERSION_TWEAK);
}

QString getDateTimeString()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    // The short time format has no seconds.
    return locale.toString(now.date(), QLocale::ShortFormat) + u' '
           + locale.toString(now.time(), QLocale::ShortFormat);
}
