#pragma once

// Marks a song save in progress, process-wide, so that clearing the song
// collection can wait for it. A marker counts from construction until
// finish() or destruction; saves on several threads may overlap.
class SaveInProgress
{
public:
    SaveInProgress();
    ~SaveInProgress();
    SaveInProgress(const SaveInProgress &) = delete;
    SaveInProgress &operator=(const SaveInProgress &) = delete;

    // Ends the mark early: before a save shows its error message, whose
    // message loop may reach a waiter.
    void finish();

    // Waits until no save is marked, at most `timeoutMs` milliseconds.
    // Returns false when a save was still marked at the end.
    static bool waitUntilIdle(int timeoutMs = 10000);

private:
    bool m_active = true;
};
