/*
 * Gives the program's folders and file-name rules. The documents and data locations come from
 * QStandardPaths, and name case sensitivity depends on the platform. Names made from text are kept
 * within 255 UTF-8 bytes, and a folder-containment test compares cleaned paths. The data folder is
 * found relative to the program folder.
 */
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

QString fileNameFromText(QStringView text, QStringView forbidden, qsizetype suffixBytes)
{
    // Room is counted in UTF-8 bytes: 255 less the suffix, so a suffixBytes of 4 leaves 251.
    const qsizetype room = 255 - suffixBytes;
    QString name;
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        // Drops C0 and C1 controls, DEL, and characters listed in forbidden; a character outside
        // the BMP is never checked against forbidden.
        if (c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0) || (c < 0x10000 && forbidden.contains(QChar(c))))
            continue;
        // The character's UTF-8 length, such as 2 for 'é' or 4 for a surrogate pair. The first
        // character that would overrun ends the name.
        bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        if (bytes > room)
            break;
        name += QStringView(QChar::fromUcs4(c));
    }
    return name;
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
    // The added slash keeps "/a/bc" from counting as inside "/a/b".
    if (!f.endsWith(u'/'))
        f += u'/';
    return p.startsWith(f, cs);
}

QString programDataFolder(const QString &programFolder)
{
    // The relative path keeps an installed tree working wherever it is moved.
    const QString installed = QDir::cleanPath(programFolder + u'/' + QStringLiteral(MELVANE_DATA_FROM_PROGRAM));
    // When the installed data folder is not a directory, the program folder itself is used.
    return QFileInfo(installed).isDir() ? installed : programFolder;
}
