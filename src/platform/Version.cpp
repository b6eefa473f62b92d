/*
 * Builds display strings for the program's version and the local time, and handles four-part
 * version numbers: lenient reading, printing, comparing, and taking one as text out of an XML
 * version document.
 */
#include "platform/Version.h"

#include "version.h"

#include <QDateTime>
#include <QLocale>
#include <QXmlStreamReader>

#include <algorithm>
#include <limits>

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

VersionNumber parseVersion(const QString &text)
{
    VersionNumber version{0, 0, 0, 0};
    qsizetype i = 0;
    // Past the end, at() gives a null QChar, which matches no dot, blank, sign or digit, so every
    // test below stops there.
    const auto at = [&text](qsizetype pos) { return pos < text.size() ? text.at(pos) : QChar(); };
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (at(i) != u'.')
                break;
            ++i;
        }
        while (at(i).isSpace())
            ++i;
        bool negative = false;
        // A sign is taken even with no digit after it; the part then stays 0 and reading ends.
        if (at(i) == u'-' || at(i) == u'+')
            negative = text.at(i++) == u'-';
        // Only ASCII digits count, since QChar::isDigit also accepts digits of other scripts.
        if (!at(i).isDigit() || at(i).unicode() > 0x7f)
            break;
        qint64 value = 0;
        for (; at(i).isDigit() && at(i).unicode() <= 0x7f; ++i)
            value = std::min<qint64>(value * 10 + (at(i).unicode() - u'0'), std::numeric_limits<int>::max());
        version[part] = int(negative ? -value : value);
    }
    return version;
}

QString formatVersion(const VersionNumber &version)
{
    return QString::asprintf("%d.%d.%d.%d", version[0], version[1], version[2], version[3]);
}

bool isNewerVersion(const VersionNumber &newest, const VersionNumber &current)
{
    return newest > current;
}

QString versionFromDocument(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    QString version;
    bool found = false;
    if (reader.readNextStartElement() && reader.name() == u"versioninfo") {
        while (reader.readNextStartElement()) {
            // Only the first version child counts; its text includes that of any nested elements.
            if (!found && reader.name() == u"version") {
                version = reader.readElementText(QXmlStreamReader::IncludeChildElements);
                found = true;
            } else {
                reader.skipCurrentElement();
            }
        }
    }
    // The rest must parse too: a cut-off answer is no version file.
    while (!reader.atEnd())
        reader.readNext();
    return reader.hasError() ? QString() : version;
}
