#pragma once

#include "chords/Instrument.h"

#include <array>
#include <optional>
#include <vector>

class CChordTones;

// Six stored fret values (0 open, 15 not played), first string first.
using Frets = std::array<int, 6>;

// Finds playable fingerings of chords on one fretted instrument: every
// required note sounding, the wanted bass lowest where the tuning allows,
// fretted notes within four frets (open strings free), no more than four
// fingers (a barre counts as one) and no silent string between two sounded
// ones.
class CVoicer
{
public:
    explicit CVoicer(const CInstrument &instrument);

    // Up to `count` fingerings, the most common first and the others each
    // higher up the neck. `knownShapes` (shapes players know by heart) come
    // before anything found by search when they are playable and right, with
    // or without the fifth. A searched fingering gives up the fifth only when
    // none keeps it with the bass lowest.
    std::vector<Frets> voicings(const CChordTones &tones, const std::vector<Frets> &knownShapes, int count) const;

    // How hard and unusual a fingering is (lower is better); none when it is
    // not a playable voicing of the chord.
    std::optional<int> cost(const Frets &frets, const CChordTones &tones) const;

    // Whether the strings rise in pitch from first to last; on re-entrant
    // tunings (ukulele, charango) the lowest note matters little.
    bool hasRisingStrings() const { return m_risingStrings; }

private:
    struct Candidate {
        Frets frets;
        int tier; // fifth dropped sorts after, bass wrong on a rising tuning last
        int shapeRank;
        int cost;
    };

    void search(const CChordTones &tones, int dropTier, std::vector<Candidate> &found) const;
    void searchStrings(const CChordTones &tones, int dropTier, int low, int string, bool started, bool ended,
                       Frets &frets, std::vector<Candidate> &found) const;
    std::optional<Candidate> rate(const Frets &frets, const CChordTones &tones, int shapeRank, int dropTier) const;
    int lowestNote(const Frets &frets) const;
    int fingersNeeded(const Frets &frets) const;

    CInstrument m_instrument;
    int m_strings;
    int m_highestFret;
    int m_minimumSounding;
    bool m_risingStrings = true;
};

// The piano's voicing of a chord: its notes in semitones from middle C as the
// six "frets" the piano's database holds, the bass lowest, extensions above
// the seventh an octave up, notes beyond the sixth left out.
Frets pianoVoicing(int rootClass, const std::vector<int> &intervals, std::optional<int> bassInterval);
