#pragma once

#include <QString>

// Told by the song model about changes to song files, so the window can
// mirror them (the cloud upload of single files). The default does nothing.
class SongFileObserver
{
public:
    virtual ~SongFileObserver() = default;
    // After every save attempt that reached the write, successful or not.
    virtual void fileWritten(const QString &path) { Q_UNUSED(path); }
    virtual void fileDeleted(const QString &path) { Q_UNUSED(path); }
    // When saving a song created the folder of its category.
    virtual void folderCreated(const QString &category) { Q_UNUSED(category); }

    // The installed observer, never null; installed on the main thread, not owned.
    static SongFileObserver &current();
    static void install(SongFileObserver *observer);
};
