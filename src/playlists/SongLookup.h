#pragma once

#include <QString>

class CSong;

// How a playlist finds the songs its entries name. The song collection
// answers; playlists never see the collection itself.
class SongLookup
{
public:
    virtual ~SongLookup() = default;

    // The song a playlist line names, or null. See CSongs for the matching rules.
    virtual CSong *findByTitleSubtitle(const QString &title, const QString &subtitle) = 0;

    // "A Song" -> "Song", "The Song" -> "Song"; case-sensitive, only at the start.
    static QString stripArticle(const QString &text);
};
