#pragma once

#include <QString>

#include <vector>

// A chord quality as the generator voices it: the suffix written after the
// root and the chord's intervals (semitones above the root), most important
// first, so that an instrument with too few strings drops the tail. A
// perfect fifth, where it may go, always comes last.
struct ChordQuality {
    QString suffix;
    std::vector<int> intervals;
    // Voiced once, then written under the main suffix and under these
    // spellings that songs also use (C2 for Csus2, C+ for Caug ...).
    std::vector<QString> aliases;
};

// Every quality the shipped databases hold.
const std::vector<ChordQuality> &chordQualities();

// The quality written with that suffix (main spelling or alias); none when
// the databases have no such quality.
const ChordQuality *findQuality(const QString &suffix);

// The bass notes written after "/" for the quality, as intervals above the
// root: its own chord tones (inversions) and the passing basses of common
// bass lines (2nd, 4th, 6th, minor and major 7th, but not the seventh that
// contradicts the chord's own).
std::vector<int> slashBassIntervals(const ChordQuality &quality);
