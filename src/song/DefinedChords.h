#pragma once

#include "chords/Chord.h"

#include <QString>

#include <vector>

class CSong;

// The fingerings a song defines for itself, in text order: "{define: ...}"
// lines and "{define-INSTRUMENT: ...}" lines for `instrument` (compared
// without regard to case). The brace may follow blanks and tabs; the rest
// of the line up to "}" is a chord definition line.
std::vector<CChord> songChordDefinitions(QStringView text, const QString &instrument);

// The first definition named `name` (without regard to case) in `definitions`;
// false when there is none.
bool findDefinedChord(const std::vector<CChord> &definitions, const QString &name, CChord *chord);

// The same over the song's own text, for the setting's instrument.
bool findDefinedChord(const CSong &song, const QString &instrument, const QString &name, CChord *chord);

// The song text with `chord` as its one definition of that name: every line
// beginning "{define" that defines the name (without regard to case) goes,
// and "{define NAME ...}" is appended on a line of its own at the end.
QString withChordDefinition(const QString &text, const CChord &chord);
