#pragma once

#include <QString>

// The user's documents folder, or "" when the system names none.
QString documentsFolder();

// The per-user application data folder (the parent of "Ardentis/Melvane").
QString applicationDataFolder();

// How file names compare on this system: Linux file systems tell case apart.
Qt::CaseSensitivity fileNameCaseSensitivity();

// True when `path` is `folder` itself or lies somewhere below it. Whole path
// components are compared, so "/songs-old/a.pro" is not inside "/songs".
bool isPathInsideFolder(const QString &path, const QString &folder);

// `text` made into a file name: the characters of `forbidden` and every
// control character go, and the name is cut at a whole character so that it
// and `suffixBytes` more bytes (an extension, a number) fit the 255 bytes a
// file name may have.
QString fileNameFromText(QStringView text, QStringView forbidden, qsizetype suffixBytes);

// Where the files shipped with the program (chord databases, sample song,
// help pages) lie for the program in `programFolder`: the installed data
// folder when the program runs installed, else `programFolder` itself, where
// the build writes them.
QString programDataFolder(const QString &programFolder);
