#include "platform/Trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

bool moveFileToTrash(const QString &path)
{
    // Qt 6.4 cannot make the home trash in a home without a data folder and
    // then "succeeds" by moving the file below the working directory: the
    // folder is made first, and a file moved there anyway is brought back.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QString trashed;
    const bool moved = QFile::moveToTrash(path, &trashed);
    if (moved && QFileInfo(trashed).isAbsolute())
        return true;
    if (moved)
        QFile::rename(trashed, path);
    return false;
}
