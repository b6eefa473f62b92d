/*
 * Runs the python3 song generator into the temporary folder, then walks the folder recursively and
 * keeps the path and size of each song file. readAllFiles reads a list of such paths to give the
 * benchmarks a reading-speed yardstick.
 */
#include "GeneratedSongs.h"

#include "song/SongFileTypes.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <cstdio>

GeneratedSongs::GeneratedSongs(int count)
{
    QProcess generator;
    generator.start(QStringLiteral("python3"), {QStringLiteral(MELVANE_GEN_CORPUS), folder.filePath("songs"),
                                                QStringLiteral("--songs"), QString::number(count)});
    // The wait is 1,800,000 ms. A timeout or a nonzero exit returns early, leaving sourcedir unset
    // and paths and bytes empty.
    if (!generator.waitForFinished(1800000) || generator.exitCode() != 0) {
        std::fprintf(stderr, "gen-corpus.py failed: %s\n", generator.readAllStandardError().constData());
        return;
    }
    options.sourcedir = folder.filePath("songs");
    for (QDirIterator it(options.sourcedir, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        // Only names that isSongFile accepts are kept, and bytes sums their sizes on disk.
        if (isSongFile(it.fileName())) {
            paths << path;
            bytes += it.fileInfo().size();
        }
    }
}

qint64 readAllFiles(const QStringList &paths)
{
    qint64 bytes = 0;
    for (const QString &path : paths) {
        QFile file(path);
        // A file that cannot be opened is skipped and adds nothing to the total.
        if (file.open(QIODevice::ReadOnly))
            bytes += file.readAll().size();
    }
    return bytes;
}
