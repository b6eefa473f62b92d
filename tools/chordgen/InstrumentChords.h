#pragma once

#include "chords/Chord.h"
#include "chords/Instrument.h"

#include <QStringList>

#include <vector>

// The instruments the program ships chord databases for: the names of the
// built-in tunings, and the piano.
QStringList builtInInstrumentNames();
// The instrument of that name with its built-in tuning.
CInstrument builtInInstrument(const QString &name);

// Every fingering shipped for the instrument: each root (spelled as the
// chord database files names) with each quality, plain and over each of its
// slash basses (a black-key bass under both spellings), the most common
// fingering of a name first. The piano gets one root-position voicing per
// chord, its "frets" being the notes in semitones from middle C.
std::vector<CChord> instrumentChords(const CInstrument &instrument);
