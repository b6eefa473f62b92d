#pragma once

#include <QString>

// The setting naming the web site that announces new versions, for example
// "https://example.org/": its version file is "melvane/melvanesetup.exe.version.xml"
// below it, its download page "melvane/download.html". Empty (the default):
// updates come with the system's packages and nothing is asked.
inline constexpr char updateSiteSetting[] = "updateurl";

// The version file's place below the site.
QString versionFileLocation(const QString &site);
QString downloadPageLocation(const QString &site);

// Asks the site whether a version later than `currentVersion` exists and
// tells the user: the news with the download page (OK opens it), string 32846
// when there is none or the answer holds no version, the reason when no
// answer came. Blocks with the wait cursor while it asks.
void checkForUpdate(const QString &site, const QString &currentVersion);
