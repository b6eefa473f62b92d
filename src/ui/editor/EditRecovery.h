#pragma once

#include <QString>

#include <optional>

// Unsaved editor text kept in the user's data folder (never the song
// folder), so that edits survive a crash or a kill: written whole or not at
// all, read back at the next start, removed once the edits are saved or
// dropped.
struct RecoveredEdit {
    QString path; // the song's file; empty for a song never saved
    QString title;
    QString text; // as the editor holds it, "\n" line breaks
};

class CEditRecovery
{
public:
    static QString filePath();
    // Replaces the kept edits atomically; false when nothing was written.
    static bool write(const RecoveredEdit &edit);
    // The kept edits; none when there are none or the file is unreadable.
    static std::optional<RecoveredEdit> read();
    static void remove();
};
