/*
 * Counts the song saves in progress with one process-wide counter guarded by a mutex. Each marker
 * adds one when it is built and takes it away once, in finish() or its destructor. The last one to
 * finish wakes every thread waiting in waitUntilIdle.
 */
#include "song/SaveInProgress.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QWaitCondition>

namespace {

struct SaveState {
    QMutex mutex;
    QWaitCondition idle;
    int active = 0;
};

SaveState &state()
{
    static SaveState s;
    return s;
}

} // namespace

SaveInProgress::SaveInProgress()
{
    SaveState &s = state();
    const QMutexLocker lock(&s.mutex);
    ++s.active;
}

SaveInProgress::~SaveInProgress()
{
    finish();
}

void SaveInProgress::finish()
{
    // m_active makes finish() safe to call twice: the second call returns at once.
    if (!m_active)
        return;
    m_active = false;
    SaveState &s = state();
    const QMutexLocker lock(&s.mutex);
    if (--s.active == 0)
        s.idle.wakeAll();
}

bool SaveInProgress::waitUntilIdle(int timeoutMs)
{
    SaveState &s = state();
    QMutexLocker lock(&s.mutex);
    const QDeadlineTimer deadline(timeoutMs);
    while (s.active > 0) {
        // When the deadline passes the count is read once more, so a save that ended at that
        // moment still counts as idle.
        if (!s.idle.wait(&s.mutex, deadline))
            return s.active == 0;
    }
    return true;
}
