#include "FuzzInput.h"

#include "chords/Chord.h"
#include "chords/ChordNames.h"
#include "chords/ChordSpelling.h"
#include "chords/ComputedChords.h"
#include "chords/Instrument.h"

#include <set>

namespace {

// Only a few names per input: working out fingerings is the slow part.
constexpr int namesPerInput = 4;

// A fingering worked out from a name sounds only the notes the name asks for.
void checkFingerings(const QString &name, const CInstrument &instrument)
{
    const std::optional<ChordSpelling> spelling = spellChord(name);
    // Worked out afresh: the store would keep every name the search tries.
    const std::vector<CChord> fingerings = workOutFingerings(name, instrument);
    if (!spelling) {
        FUZZ_CHECK(fingerings.empty());
        return;
    }
    FUZZ_CHECK(spelling->root >= 0 && spelling->root < 12);
    std::set<int> tones;
    for (int interval : spelling->intervals)
        tones.insert((spelling->root + interval) % 12);
    if (spelling->bassInterval)
        tones.insert((spelling->root + *spelling->bassInterval) % 12);
    for (const CChord &chord : fingerings) {
        FUZZ_CHECK(chord.computed);
        for (int pitchClass : chord.getPitchClasses(instrument))
            FUZZ_CHECK(tones.count(pitchClass));
    }
}

void checkName(const QString &name, const CInstrument &guitar, const CInstrument &piano)
{
    const int root = noteIndex(name);
    FUZZ_CHECK((root >= 0 && root < 12) || root == 255);
    (void)normalizeChordName(name);
    (void)isMinorChord(name);

    // Up and down again by the same steps: the same root.
    for (int steps : {1, 5, 11, 13, -7}) {
        for (QChar accidental : {QChar(), QChar(u'b'), QChar(u'#')}) {
            const QString there = transposeChordName(name, steps, accidental, false);
            const QString back = transposeChordName(there, -steps, accidental, false);
            if (root != 255 && isChordName(name))
                FUZZ_CHECK(noteIndex(back) == root);
        }
    }
    // Shown in another notation and typed back: the same chord.
    for (int notation : {LatinNotation, GermanNotation}) {
        const QString shown = toNotation(name, notation);
        const QString typed = fromNotation(shown, notation);
        // Names past the length limit are left alone both ways; a Latin
        // name grows, so only one still within it is read back.
        if (root != 255 && name.size() <= maxChordNameLength && shown.size() <= maxChordNameLength)
            FUZZ_CHECK(noteIndex(typed) == root);
        CChord chord;
        chord.setNameFromDisplay(shown, notation);
        (void)chord.getDisplayName(notation);
    }
    checkFingerings(name, guitar);
    checkFingerings(name, piano);
}

} // namespace

// Each line of the input as a chord name, as songs and chord windows give them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4096)
        return 0;
    static const CInstrument guitar;
    static const CInstrument piano = [] {
        CInstrument instrument;
        instrument.name = QStringLiteral("Piano");
        instrument.setTuningByName();
        return instrument;
    }();
    const QStringList names = fuzzSongText(data, size).split(QStringLiteral("\r\n"));
    for (int i = 0; i < names.size() && i < namesPerInput; ++i)
        checkName(names[i], guitar, piano);
    return 0;
}
