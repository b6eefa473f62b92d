/*
 * Lists a folder's entries as DirectoryEntry records. On Unix it walks the folder with opendir and
 * readdir, builds each path with withFileName, and calls stat only when the entry's type is
 * unknown or a link. Elsewhere it uses QDirIterator. Either way each path is the folder, a slash
 * and the name, with nameStart just past the slash.
 */
#include "platform/DirectoryListing.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <sys/stat.h>
#endif

#ifdef Q_OS_UNIX

namespace {

// `prefix` followed by a file name from the system, in one allocation: most
// names are plain ASCII and are widened in place.
QString withFileName(const QString &prefix, const char *name)
{
    const size_t length = std::strlen(name);
    // A byte of 0x80 or more belongs to a multi-byte name, so the name is decoded through the
    // file-name encoding instead of being widened byte by byte.
    if (std::any_of(name, name + length, [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return prefix + QFile::decodeName(name);
    QString path(prefix.size() + qsizetype(length), Qt::Uninitialized);
    QChar *out = std::copy(prefix.cbegin(), prefix.cend(), path.data());
    std::transform(name, name + length, out, [](char c) { return QChar(c); });
    return path;
}

} // namespace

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
        // Skips only "." and ".."; other names that start with a dot, such as ".sync", are kept.
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        bool isDir = entry->d_type == DT_DIR;
        // Some file systems do not say, and a link is what it points to.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat info;
            // stat follows links, so a link to a folder counts as a folder; a failed stat, as for
            // a broken link, gives false.
            isDir = stat((path + '/' + name).constData(), &info) == 0 && S_ISDIR(info.st_mode);
        }
        // nameStart is the prefix's length: for folder "/s" the prefix is "/s/", so the name
        // starts at 3.
        entries.push_back({withFileName(prefix, name), prefix.size(), isDir});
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
