#pragma once

#include <QByteArrayView>
#include <QSet>
#include <QString>
#include <QStringView>

class COptions;

// The pieces every exported HTML page shares: text made safe for HTML, file
// names made safe for a web folder, the page head and the style sheet.

// `text` with "&", "<", ">", '"' and "'" written as character references, so
// that song text always shows as text, in an element or in an attribute
// value. Control characters that a page may not hold are dropped.
QString escapeHtml(QStringView text);

// Every space becomes "_"; then every character other than A-Z, a-z, 0-9,
// ".", "-" and "_" is removed: "Amazing Grace - Traditional" gives
// "Amazing_Grace_-_Traditional".
QString safeFileName(QStringView name);

// The picture file of a chord name. A name that safeFileName leaves as it
// is keeps it ("G" gives "G.png"); any other character is written "_" and
// its UTF-8 bytes in hexadecimal, "_" itself included, so that D and D#
// ("D_23.png"), or Fm and F#m, never share a picture.
QString chordPictureFileName(QStringView chordName);

// `name` ("Song.html") when `taken` does not hold it yet, else the first of
// "Song_2.html", "Song_3.html" ... that it does not; `taken` then holds the
// result. Names compare without regard to case, as some file systems do.
QString uniquePageName(const QString &name, QSet<QString> *taken);

// Writes an exported file through a temporary file that replaces it when
// complete, so an interrupted export leaves the former page whole. An export
// can be made again, so it goes without the sync to disk, which took most of
// the time of a large export. False with the system's reason in `error`.
bool writeExportFile(const QString &path, QByteArrayView bytes, QString *error);

// The default style sheet, lines ending with CR LF.
QString defaultStyleSheet();

// The page from its start to "</head>": the document type, the generator
// note, the character set, `title` (escaped here) and `style`.
QString htmlPageHead(const QString &title, const QString &style);

// The style part of the head: the default style sheet inline, or with the
// setting htmlstylesheet a link to that file, which is created in
// `outputDir` with the default style sheet when it is missing. False with
// `error` (naming the style sheet's path) when it could not be created; the
// page still links to it.
bool htmlStyleMarkup(const COptions &options, const QString &outputDir, QString *style, QString *error);
