#pragma once

#include "chords/Chord.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The bytes of a Palm chord database as the chord database reads it: a
// header record (FE FE CE CE, the instrument's name from byte 4, the string
// count big-endian at byte 24, 48 bytes in all), then one record per
// fingering (six fret bytes, two spare bytes, the name from byte 8 ending in
// a zero byte). Names must be plain ASCII, as chord names are.
QByteArray chordDatabaseBytes(const QString &instrumentName, int stringCount, const std::vector<CChord> &chords);

// Writes the database to `path` through a temporary file; false with the
// reason in `error` when that fails.
bool writeChordDatabase(const QString &path, const QByteArray &bytes, QString *error);
