#pragma once

#include "chords/Chord.h"

#include <QString>

#include <vector>

class CInstrument;

// Fingerings worked out from a chord's name, for chords no database holds:
// up to four on a fretted instrument in its current tuning, the most common
// first and the others higher up the neck, and one voicing on the piano. None
// when the name does not tell its notes or no playable fingering exists. The
// chords come back marked computed, already fitting the tuning. Worked out
// once per name, instrument and tuning, then kept for the run.
std::vector<CChord> computedFingerings(const QString &name, const CInstrument &instrument);
// The same worked out afresh, without the store (to time the search).
std::vector<CChord> workOutFingerings(const QString &name, const CInstrument &instrument);
