/*
 * Builds mail messages from songs: each song with a file path becomes an attachment, and for a
 * playlist each entry also becomes a line of the body.
 */
#include "collection/SongMail.h"

#include "playlists/PlayList.h"
#include "playlists/SongLookup.h"
#include "song/Song.h"

MailMessage songsMail(const QList<CSong *> &songs)
{
    MailMessage message;
    for (const CSong *song : songs) {
        if (song && !song->getPath().isEmpty())
            message.attachments.append(song->getPath());
    }
    return message;
}

MailMessage playlistMail(const CPlayList &playlist, SongLookup &songs)
{
    MailMessage message;
    message.subject = playlist.getName();
    for (int index = 0; index < playlist.entryCount(); ++index) {
        const CSong entry = playlist.getEntry(index);
        const QString title = entry.getTitle();
        const QString subtitle = entry.getSubtitle();
        message.body += title;
        if (!subtitle.isEmpty())
            message.body += QStringLiteral(" - ") + subtitle;
        // Every entry ends with CRLF, notes included.
        message.body += QStringLiteral("\r\n");
        // Notes are listed in the body but never looked up, so they attach nothing.
        if (entry.isNote())
            continue;
        // A song that is not found, or has no path, leaves its entry listed only.
        if (const CSong *song = songs.findByTitleSubtitle(title, subtitle); song && !song->getPath().isEmpty())
            message.attachments.append(song->getPath());
    }
    return message;
}
