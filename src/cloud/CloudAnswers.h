#pragma once

#include "formats/SyncFile.h"

#include <QString>
#include <QStringList>
#include <QUrl>

// The service's answers, read without trusting them: any text, however
// malformed or hostile, gives a value and never throws.

// The text member `name` of an answer that is one JSON object; "" when the
// answer is no object or the member no text.
QString answerText(const QString &answer, const char *name);

// A folder's listing: its files by key, the folders below it, and those of
// them the service has put in its trash.
struct CloudListing {
    SyncFileMap files;
    QStringList folders;
    QStringList trashedFolders;
};

// Reads a listing answer (a JSON array of entries). Entries that are no
// object, or whose name is no safe file name, are skipped. False when the
// answer is no JSON array.
bool parseCloudListing(const QString &answer, CloudListing *listing);

// The terms page a 412 answer names, below the service's web site folder
// "melvane/" of the host at `baseUrl`.
QUrl termsPageUrl(const QString &baseUrl, const QString &answer);
