/*
 * Hands out the installed observer, or a local one whose methods do nothing when none is set.
 */
#include "platform/SongFileObserver.h"

namespace {
SongFileObserver silentObserver;
SongFileObserver *installedObserver = nullptr;
} // namespace

SongFileObserver &SongFileObserver::current()
{
    return installedObserver ? *installedObserver : silentObserver;
}

void SongFileObserver::install(SongFileObserver *observer)
{
    // Installing null brings back the silent default.
    installedObserver = observer;
}
