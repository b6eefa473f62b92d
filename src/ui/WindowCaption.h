#pragma once

#include <QString>

class CSong;

// The main window's caption for a shown song: title, playing time, the
// playlist it was chosen from or else its category, the song list's
// selection summary (may be empty) and the song's instrument and tuning.
QString songCaption(const CSong &song, const QString &selectionSummary, const QString &playlist = QString());
