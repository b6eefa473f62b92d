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

// Where the files shipped with the program (chord databases, sample song,
// help pages) lie for the program in `programFolder`: the installed data
// folder when the program runs installed, else `programFolder` itself, where
// the build writes them.
QString programDataFolder(const QString &programFolder);
