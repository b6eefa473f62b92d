#pragma once

#include <QList>
#include <QString>

class COptions;

// One exported song as the index lists it.
struct HtmlIndexEntry {
    QString title;
    QString subtitle;
    QString key;
    QString page; // the page's file name in the same folder
};

// The name of the index page of a folder of exported songs.
inline constexpr char htmlIndexPageName[] = "index.html";

// Writes the index page into `outputDir`: a table of the songs' titles,
// subtitles and keys, each title a link to its page, all escaped, with the
// pages' style. False with the system's reason in `error` when it could not
// be written.
bool writeHtmlIndex(const COptions &options, const QString &outputDir, const QList<HtmlIndexEntry> &entries,
                    QString *error);
