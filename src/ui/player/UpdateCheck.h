#pragma once

#include <QString>

// A site (the `updateurl` setting) holds its version file at
// "melvane/melvanesetup.exe.version.xml" and its download page at
// "melvane/download.html". Without a site updates come with the system's
// packages and nothing is asked.

// The version file's place below the site.
QString versionFileLocation(const QString &site);
QString downloadPageLocation(const QString &site);

// Asks the site whether a version later than `currentVersion` exists and
// tells the user: the news with the download page (OK opens it), string 32846
// when there is none or the answer holds no version, the reason when no
// answer came. Blocks with the wait cursor while it asks.
void checkForUpdate(const QString &site, const QString &currentVersion);
