#include "ui/ScrollSpeed.h"

#include "platform/Trace.h"

#include <algorithm>
#include <cmath>

int msPerPixel(int tempo)
{
    tempo = std::clamp(tempo, minimumTempo, maximumTempo);
    return std::max(1, (200000 - 1000 * tempo) / 199);
}

double computeSpeed(const ScrollSong &song, int tempo)
{
    if (song.height <= 0)
        return 0;
    double scrollSeconds = 0;
    if (song.playingTime > 0) {
        // A stated playing time includes the pauses.
        scrollSeconds = song.playingTime - song.pauseSeconds;
    } else {
        // A tempo sets the pace of the scrolling itself; pauses come on top,
        // as autoScrollTimeForTempo counts them.
        // Not rounded to whole seconds: a song under a second's worth of
        // pixels would get no time at all and stand still at the top tempos.
        const int t = song.songTempo > 0 ? song.songTempo : tempo;
        scrollSeconds = song.height * msPerPixel(t) / 1000;
    }
    if (scrollSeconds <= 0)
        return 0;
    const double speed = song.height / scrollSeconds / 1000;
    MV_TRACE("autoscroll %.2f pixels per ms, height %.0f, time %0f", speed, song.height,
             scrollSeconds);
    return speed;
}

int autoScrollTempoForTime(const ScrollSong &song, int seconds)
{
    if (song.height <= 0)
        return 1;
    const int scrollSeconds = static_cast<int>(seconds - song.pauseSeconds);
    if (scrollSeconds <= 0)
        return 1;
    const int ms = static_cast<int>(std::floor(scrollSeconds * 1000.0 / song.height));
    const int tempo = 200 - ms * 199 / 1000;
    MV_TRACE("getAutoScrollTempo %d  msperpixel %d height %d", tempo, ms,
             static_cast<int>(song.height));
    return tempo;
}

int autoScrollTimeForTempo(const ScrollSong &song, int tempo)
{
    const int ms = msPerPixel(tempo);
    const int seconds = static_cast<int>(std::floor(song.height * ms / 1000))
        + static_cast<int>(song.pauseSeconds);
    MV_TRACE("getAutoScrollTime %d sec msperpixel %d height %d", seconds, ms,
             static_cast<int>(song.height));
    return seconds;
}

QString timeText(int seconds)
{
    return QString::asprintf("%d:%02d", seconds / 60, seconds % 60);
}

static int leadingNumber(QStringView text)
{
    text = text.left(4).trimmed();
    qsizetype n = 0;
    while (n < text.size() && text[n].isDigit())
        ++n;
    return text.left(n).toInt();
}

int secondsFromTimeText(const QString &text)
{
    const qsizetype colon = text.indexOf(u':');
    if (colon > 0) {
        return leadingNumber(QStringView(text).left(colon).right(4)) * 60
            + leadingNumber(QStringView(text).mid(colon + 1));
    }
    return leadingNumber(text);
}
