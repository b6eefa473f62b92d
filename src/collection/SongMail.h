#pragma once

#include "platform/MailHandOver.h"

#include <QList>

class CPlayList;
class CSong;
class SongLookup;

// The chosen songs as a mail: each song's file attached, no subject or body.
MailMessage songsMail(const QList<CSong *> &songs);

// A playlist as a mail: its name as the subject, every entry listed in the
// body ("Title - Subtitle"), and the files of the entries' songs that the
// collection has attached; an entry whose song is gone is only listed.
MailMessage playlistMail(const CPlayList &playlist, SongLookup &songs);
