/*
 * Helpers for bringing songs in from outside the song directory: path tests, message texts and the
 * handling of dropped files. importDroppedFiles keeps only song files and stops at the first one
 * that lies inside the song folder. It loads each file, gives non-PDF songs the current category
 * and saves them, and makes the last stored file the current song. A read error asks whether to go
 * on with the rest.
 */
#include "collection/SongImport.h"

#include "platform/StringTable.h"
#include "platform/Trace.h"
#include "platform/UserPrompt.h"
#include "settings/Options.h"
#include "song/Directives.h"
#include "song/Song.h"
#include "song/SongFileTypes.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int stringNewSong = 9;
constexpr int stringReadError = 27;

} // namespace

bool isPalmDatabasePath(const QString &path)
{
    return path.endsWith(QLatin1String(".pdb"), Qt::CaseInsensitive);
}

bool liesInSongFolder(const QString &path, const QString &songFolder)
{
    // When the song folder is unset, no path lies in it.
    if (songFolder.isEmpty())
        return false;
    const QString folder = QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(path)).absolutePath());
    const QString songs = QDir::cleanPath(QDir::fromNativeSeparators(songFolder));
    // The file's containing folder is tested by prefix on cleaned paths with "/" separators,
    // ignoring case, so files in any sub-folder count too.
    return folder.startsWith(songs, Qt::CaseInsensitive);
}

QString readErrorMessage(const QString &path, const QString &reason)
{
    return formatMessage(loadString(stringReadError), {path, reason});
}

QString newSongText(const QString &title, const QString &subtitle)
{
    // A "}" or line break would end the directive and spill into the song.
    return formatMessage(loadString(stringNewSong), {directiveSafeValue(title), directiveSafeValue(subtitle)});
}

DropResult importDroppedFiles(const QStringList &paths, COptions &options)
{
    MV_TRACE("OnDropFiles");
    DropResult result;
    for (const QString &path : paths) {
        if (!isSongFile(QFileInfo(path).fileName()))
            continue;
        if (liesInSongFolder(path, options.sourcedir)) {
            MV_TRACE("Ignoring drop inside song dir %s", qPrintable(path));
            // One file from inside the song folder stops the whole drop, and files already stored
            // stay counted.
            result.stoppedInside = true;
            return result;
        }
        CSong song(options);
        QString reason;
        if (!song.loadFromFile(path, &reason)) {
            // Cancel ends the drop; OK skips to the next file.
            if (showMessage(readErrorMessage(path, reason), UserPrompt::Icon::Error, UserPrompt::Buttons::OkCancel)
                == UserPrompt::Answer::Cancel) {
                result.cancelled = true;
                return result;
            }
            continue;
        }
        // A PDF keeps its place: it is counted and made current without a category change or save.
        if (!song.isPdf()) {
            song.changeCategory(options.cursongcategory);
            if (!song.save())
                continue;
        }
        // Each stored file overwrites this, so the last one stored becomes the current song.
        options.cursongpath = song.getPath();
        ++result.stored;
    }
    return result;
}
