/*
 * Builds the main window's caption: title, playing time when known, playlist or else category, the
 * program's name, the selection summary, then instrument and tuning in brackets.
 */
#include "ui/WindowCaption.h"

#include "song/Song.h"

QString songCaption(const CSong &song, const QString &selectionSummary, const QString &playlist)
{
    QString caption = song.getTitle();
    if (const int seconds = song.getDuration(); seconds > 0)
        caption += QStringLiteral(" %1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (!playlist.isEmpty())
        caption += QStringLiteral(" - ") + playlist;
    else if (!song.getCategory().isEmpty())
        caption += QStringLiteral(" - ") + song.getCategory();
    caption += QStringLiteral(" - Ardentis Melvane");
    caption += selectionSummary;
    if (const QString instrument = song.getInstrument(); !instrument.isEmpty()) {
        const QString tuning = song.getTuning();
        caption += QStringLiteral(" (") + instrument + (tuning.isEmpty() ? QString() : u' ' + tuning) + u')';
    }
    return caption;
}
