#pragma once

#include <QString>

// Opens the desktop's file manager on the folder of `path` with the file
// selected; where the file manager offers no such call, opens the folder.
// False when neither worked (or the path is empty).
bool showInFileManager(const QString &path);
