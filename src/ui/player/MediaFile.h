#pragma once

#include <QString>

class QMediaPlayer;

// Gives `player` the file at `path` and waits (events other than the
// user's still run) until the media is loaded with its length or refused.
// False, with the player's reason in `error`, when it cannot be played.
bool loadMediaFile(QMediaPlayer &player, const QString &path, QString *error);

// The playing time of a music file in whole seconds; 0 when it cannot be
// loaded or tells no length.
int mediaDurationSeconds(const QString &path);
