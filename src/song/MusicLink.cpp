#include "song/MusicLink.h"

#include "formats/TextFile.h"
#include "platform/Paths.h"
#include "platform/Trace.h"
#include "song/Song.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

constexpr qint64 copyChunk = 1 << 20;

bool sameFile(const QString &a, const QString &b)
{
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

bool sameContent(const QString &a, const QString &b)
{
    QFile first(a);
    QFile second(b);
    if (first.size() != second.size() || !first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly))
        return false;
    while (!first.atEnd()) {
        if (first.read(copyChunk) != second.read(copyChunk))
            return false;
    }
    return true;
}

// Copies through a temporary file, so an older file of that name stays
// whole until the copy is complete.
bool copyFileReplacing(const QString &from, const QString &to, QString *error)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = source.errorString();
        return false;
    }
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly)) {
        *error = target.errorString();
        return false;
    }
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(copyChunk);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError) {
            *error = source.errorString();
            target.cancelWriting();
            return false;
        }
        if (target.write(chunk) != chunk.size()) {
            *error = target.errorString();
            target.cancelWriting();
            return false;
        }
    }
    if (!commitComplete(target)) {
        *error = target.errorString();
        return false;
    }
    return true;
}

// `path` for 0 and base0, base1 ... (with the extension) after it.
QString numberedPath(const QString &path, int number)
{
    if (number == 0)
        return path;
    const QFileInfo info(path);
    const QString extension = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    return info.absolutePath() + u'/' + info.completeBaseName() + QString::number(number - 1) + extension;
}

} // namespace

std::optional<MusicPlacement> placeMusicFile(const CSong &song, const QString &musicFile,
                                             const QString &songFolder, QString *error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    const QFileInfo music(musicFile);
    if (!music.isFile()) {
        *error = QStringLiteral("No such file");
        return std::nullopt;
    }
    if (song.isPdf()) {
        // The PDF's own name finds its music; the extension in lower case is
        // the one looked for.
        const QFileInfo pdf(song.getPath());
        const QString target = pdf.absolutePath() + u'/' + pdf.completeBaseName() + u'.' + music.suffix().toLower();
        if (!sameFile(musicFile, target) && !copyFileReplacing(musicFile, target, error))
            return std::nullopt;
        return MusicPlacement{target, QString()};
    }
    const QDir folder(songFolder);
    if (isPathInsideFolder(music.absoluteFilePath(), folder.absolutePath()))
        return MusicPlacement{music.absoluteFilePath(), folder.relativeFilePath(music.absoluteFilePath())};
    // Another file of that name in the song folder is the user's: it is
    // linked only when it is this music already (an earlier copy), and
    // never replaced.
    const QString wanted = folder.filePath(music.fileName());
    QString target = wanted;
    for (int number = 1; QFileInfo::exists(target); ++number) {
        if (sameContent(musicFile, target))
            return MusicPlacement{target, QFileInfo(target).fileName()};
        target = numberedPath(wanted, number);
    }
    if (!copyFileReplacing(musicFile, target, error))
        return std::nullopt;
    return MusicPlacement{target, QFileInfo(target).fileName()};
}

bool linkSongWithMusic(CSong &song, const MusicPlacement &placement, int seconds)
{
    if (song.isPdf()) {
        // Its music path is worked out again from the files.
        song.invalidateCaches();
        return true;
    }
    song.setMusicPath(placement.link);
    if (song.getDuration() == 0 && seconds > 0)
        song.setDuration(seconds);
    return song.save();
}
