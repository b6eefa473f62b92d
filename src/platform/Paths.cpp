#include "platform/Paths.h"

#include "InstallDirs.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString applicationDataFolder()
{
    // Generic, not per-application: the folder below it is ours by name.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

Qt::CaseSensitivity fileNameCaseSensitivity()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return Qt::CaseInsensitive;
#else
    return Qt::CaseSensitive;
#endif
}

bool isPathInsideFolder(const QString &path, const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QString p = QDir::cleanPath(QDir::fromNativeSeparators(path));
    QString f = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    const Qt::CaseSensitivity cs = fileNameCaseSensitivity();
    if (p.compare(f, cs) == 0)
        return true;
    if (!f.endsWith(u'/'))
        f += u'/';
    return p.startsWith(f, cs);
}

QString programDataFolder(const QString &programFolder)
{
    // The relative path keeps an installed tree working wherever it is moved.
    const QString installed = QDir::cleanPath(programFolder + u'/' + QStringLiteral(MELVANE_DATA_FROM_PROGRAM));
    return QFileInfo(installed).isDir() ? installed : programFolder;
}
