#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

// The notes a chord name asks for, read from how it is written: the root,
// the quality and its alterations (m7b5, 7(#9#5), maj9, sus2, add2, 6/9 ...)
// and a bass after "/". Lets any chord whose tones the name tells be voiced,
// not only the qualities the shipped databases hold.
struct ChordSpelling {
    int root = 0; // pitch class 0-11
    std::optional<int> bassInterval; // semitones above the root
    // Semitones above the root, most important first: root, third (or the
    // suspended note), seventh, altered fifth, the added and altered
    // tensions, then a perfect fifth last, as players leave it out first.
    std::vector<int> intervals;
};

// The spelling of `name` (English notation, in parentheses or not); none
// with the reason in `why` when the name does not tell its notes.
std::optional<ChordSpelling> spellChord(QStringView name, QString *why = nullptr);
