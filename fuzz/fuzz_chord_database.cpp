#include "FuzzInput.h"

#include "chords/Chords.h"
#include "chords/Instruments.h"
#include "settings/Options.h"

// The input as an instrument's Palm chord database, loaded as the chord
// windows load it, then walked by root as the chord overview walks it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > largestFuzzInput)
        return 0;
    static const QTemporaryDir songFolder;
    static COptions options = [] {
        COptions own;
        own.sourcedir = songFolder.path();
        own.chorddir = songFolder.path();
        return own;
    }();
    CInstruments instruments(options);
    CChords chords(options, instruments);
    CInstrument instrument;
    instrument.path = writeFuzzInput(data, size, "input.pdb");
    chords.load(instrument);

    FUZZ_CHECK(chords.stringCount() >= 1 && chords.stringCount() <= CChord::stringCount);
    int walked = 0;
    for (QString root = chords.firstRootName(); !root.isEmpty(); root = chords.nextRootName()) {
        for (std::optional<CChord> chord = chords.findFirstByRoot(root); chord; chord = chords.findNextByRoot(root))
            FUZZ_CHECK(chord->listIndex >= 0 && chord->listIndex < chords.count() && ++walked <= chords.count());
    }
    if (chords.count() > 0)
        (void)chords.findIdentical(chords.at(0));
    return 0;
}
