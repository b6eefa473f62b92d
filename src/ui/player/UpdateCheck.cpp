/*
 * Checks a site for a newer release: it builds the version file and download page addresses under
 * the site, fetches the version file with httpGet, and compares the announced version with the
 * current one. Each outcome ends in exactly one message to the user, and the download page opens
 * only when the user confirms.
 */
#include "ui/player/UpdateCheck.h"

#include "platform/StringTable.h"
#include "platform/Trace.h"
#include "platform/UserPrompt.h"
#include "platform/Version.h"
#include "ui/player/HttpGet.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

namespace {

constexpr int stringNewVersion = 32845;
constexpr int stringNoNewVersion = 32846;
constexpr int stringUpdatesFromPackages = 33250;

QString withSlash(const QString &site)
{
    // "example.org" becomes "example.org/"; a trailing slash is never doubled.
    return site.endsWith(u'/') ? site : site + u'/';
}

// The newest version the site announces; empty when it announces none.
QString announcedVersion(const HttpAnswer &answer)
{
    // A non-200 answer, 404 for example, is treated as no announcement.
    return answer.status == 200 ? versionFromDocument(answer.body) : QString();
}

} // namespace

QString versionFileLocation(const QString &site)
{
    return withSlash(site) + QStringLiteral("melvane/melvanesetup.exe.version.xml");
}

QString downloadPageLocation(const QString &site)
{
    return withSlash(site) + QStringLiteral("melvane/download.html");
}

void checkForUpdate(const QString &site, const QString &currentVersion)
{
    // A blank site makes no request at all and only shows the information message.
    if (site.trimmed().isEmpty()) {
        showMessage(loadString(stringUpdatesFromPackages), UserPrompt::Icon::Information);
        return;
    }
    // The GET blocks the interface thread, so the wait cursor covers it and is restored before any
    // message box appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const HttpAnswer answer = httpGet(versionFileLocation(site.trimmed()));
    QApplication::restoreOverrideCursor();
    // Status 0 means no answer arrived at all; the reason comes from httpGet's error text.
    if (answer.status == 0) {
        showMessage(answer.error, UserPrompt::Icon::Error);
        return;
    }
    const QString announced = announcedVersion(answer);
    const VersionNumber newest = parseVersion(announced);
    const VersionNumber current = parseVersion(currentVersion);
    // An empty announcement and a version no newer than the current one both get the same "no new
    // version" message.
    if (announced.isEmpty() || !isNewerVersion(newest, current)) {
        showMessage(loadString(stringNoNewVersion), UserPrompt::Icon::Information);
        return;
    }
    const QString newestText = formatVersion(newest);
    const QString currentText = formatVersion(current);
    MV_TRACE("New version %s current %s", qPrintable(newestText), qPrintable(currentText));
    const QString page = downloadPageLocation(site.trimmed());
    const QString text = formatMessage(loadString(stringNewVersion), {newestText, currentText, page});
    // The download page opens only if the user answers Ok.
    if (showMessage(text, UserPrompt::Icon::Warning, UserPrompt::Buttons::OkCancel) == UserPrompt::Answer::Ok)
        QDesktopServices::openUrl(QUrl(page));
}
