#include "platform/DirectoryListing.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <sys/stat.h>
#endif

#ifdef Q_OS_UNIX

std::vector<DirectoryEntry> listDirectory(const QString &folder)
{
    std::vector<DirectoryEntry> entries;
    const QByteArray path = QFile::encodeName(folder);
    const QString prefix = folder + u'/';
    DIR *dir = opendir(path.constData());
    if (!dir)
        return entries;
    while (const dirent *entry = readdir(dir)) {
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        bool isDir = entry->d_type == DT_DIR;
        // Some file systems do not say, and a link is what it points to.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat info;
            isDir = stat((path + '/' + name).constData(), &info) == 0 && S_ISDIR(info.st_mode);
        }
        entries.push_back({prefix + QFile::decodeName(name), prefix.size(), isDir});
    }
    closedir(dir);
    return entries;
}

#else

std::vector<DirectoryEntry> listDirectory(const QString &folder)
{
    std::vector<DirectoryEntry> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QString prefix = folder + u'/';
        entries.push_back({prefix + it.fileName(), prefix.size(), it.fileInfo().isDir()});
    }
    return entries;
}

#endif
