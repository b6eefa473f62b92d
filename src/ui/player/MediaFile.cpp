/*
 * Loads media into a QMediaPlayer synchronously by running a local event loop until the player has
 * loaded the media with a length, has failed, or ten seconds have passed. mediaDurationSeconds
 * uses it on a throwaway, muted player to read a file's length.
 */
#include "ui/player/MediaFile.h"

#include "platform/Trace.h"

#include <QAudioOutput>
#include <QEventLoop>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

namespace {

// Loading a local file takes milliseconds; a media framework that hangs
// must not hang the window with it.
constexpr int loadTimeoutMs = 10000;

// The buffering states count as loaded as well, since the media is ready for playing in both.
bool loaded(const QMediaPlayer &player)
{
    const QMediaPlayer::MediaStatus status = player.mediaStatus();
    return status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferingMedia
           || status == QMediaPlayer::BufferedMedia;
}

bool failed(const QMediaPlayer &player)
{
    return player.error() != QMediaPlayer::NoError || player.mediaStatus() == QMediaPlayer::InvalidMedia;
}

} // namespace

bool loadMediaFile(QMediaPlayer &player, const QString &path, QString *error)
{
    // The length may arrive a moment after the media counts as loaded.
    const auto settled = [&player] { return failed(player) || (loaded(player) && player.duration() > 0); };
    QEventLoop loop;
    const auto check = [&] {
        if (settled())
            loop.quit();
    };
    const QMetaObject::Connection connections[] = {
        QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &loop, check),
        QObject::connect(&player, &QMediaPlayer::durationChanged, &loop, check),
        QObject::connect(&player, &QMediaPlayer::errorOccurred, &loop, check),
    };
    player.setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    // Checked before exec because a quit() issued before exec() would be lost, and the loop would
    // then wait for the full timeout.
    if (!settled()) {
        // Parented to the loop, so the timer goes away with it when the function returns early.
        QTimer::singleShot(loadTimeoutMs, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    for (const QMetaObject::Connection &connection : connections)
        QObject::disconnect(connection);
    // A timeout ends the loop without either state being reached, so it lands here as not loaded;
    // clearing the source leaves no media half loaded.
    if (failed(player) || !loaded(player)) {
        *error = player.errorString().isEmpty() ? QStringLiteral("The media could not be loaded.") : player.errorString();
        player.setSource(QUrl());
        return false;
    }
    return true;
}

int mediaDurationSeconds(const QString &path)
{
    QMediaPlayer player;
    // Without an output the framework cannot get the media ready to play.
    QAudioOutput silent;
    silent.setMuted(true);
    player.setAudioOutput(&silent);
    QString error;
    if (!loadMediaFile(player, path, &error)) {
        MV_TRACE("ERROR - Could not render file. %s", qPrintable(error));
        return 0;
    }
    // Whole seconds, truncated: 185,900 ms gives 185.
    return int(player.duration() / 1000);
}
