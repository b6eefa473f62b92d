/*
 * Strips one leading "A " or "The "; any other text comes back unchanged.
 */
#include "playlists/SongLookup.h"

QString SongLookup::stripArticle(const QString &text)
{
    if (text.startsWith(QLatin1String("A ")))
        return text.mid(2);
    if (text.startsWith(QLatin1String("The ")))
        return text.mid(4);
    return text;
}
