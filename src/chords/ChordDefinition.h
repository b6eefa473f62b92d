#pragma once

#include "chords/Chord.h"

#include <QString>

// The one-line text form of a fingering, used by chord files, by the define
// and chord directives of songs and for copying chords as text:
//   name base f1 f2 f3 f4 f5 f6 [*]
// e.g. "C 0 x 3 2 0 1 0" or "Am 0 x 0 2 2 1 0 *". A field "x" or "X" is a
// string not played; a base fret above 1 is added to every number.
//
// Fret 15: its stored value 239 cannot be written as "239", which reads back
// as 23 and 9, and "x" already says "not played". So a number field that
// comes to 15 (with the base fret added) is read as the 15th fret, and the
// 15th fret is written "15". "x" stays the only "not played"; a "239" field,
// which older files hold for the 15th fret, is read as one field too.

// The chord of a definition line (a leading ":" of "{define: ...}" and a
// trailing one of "{define G: ...}" are skipped). The chord is marked
// defined; without a space after the name the whole text is the name and no
// string is played. Songs' keyword form, "G base-fret 1 frets 3 2 0 0 0 3
// fingers ...", is read too: there the frets count from the base fret (1 is
// the base fret itself) and "x", "N" or "-" is a string not played.
CChord parseChordDefinition(QStringView line);

// "name 0 f1 ... f6", frets absolute, " *" for a favourite.
QString writeChordDefinition(const CChord &chord);
