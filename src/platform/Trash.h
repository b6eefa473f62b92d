#pragma once

#include <QString>

// Moves a file to the desktop's trash, where the user can get it back.
// False (and the file where it was) when this system or volume has no trash.
bool moveFileToTrash(const QString &path);
