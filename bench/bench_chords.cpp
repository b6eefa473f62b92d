/*
 * Benchmarks the chord-name functions over ten sample chords, and the fingering search for a
 * guitar and a ukulele. Most benchmarks report items as iterations times the number of chords per
 * pass. The stored-fingerings case times only a repeat lookup, after one untimed first call.
 */
#include "chords/ChordNames.h"
#include "chords/ComputedChords.h"
#include "chords/Instrument.h"

#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

const QStringList &sampleChords()
{
    // Built once and shared by both name benchmarks. Its ten entries make each timed pass ten
    // calls.
    static const QStringList chords = {"G", "D/F#", "Em7", "Cmaj7", "Am", "(Bb)", "F#m7b5", "Dsus4", "C/G", "A7"};
    return chords;
}

void BM_TransposeChordName(benchmark::State &state)
{
    for (auto _ : state) {
        for (const QString &chord : sampleChords())
            benchmark::DoNotOptimize(transposeChordName(chord, 3, u'b', false));
    }
    // Items per second counts chords, not passes: 1,000 iterations report 10,000 items.
    state.SetItemsProcessed(state.iterations() * sampleChords().size());
}
BENCHMARK(BM_TransposeChordName);

void BM_ChordToNashville(benchmark::State &state)
{
    const QString key = QStringLiteral("G");
    for (auto _ : state) {
        for (const QString &chord : sampleChords())
            benchmark::DoNotOptimize(chordToNashville(chord, key, QChar()));
    }
    state.SetItemsProcessed(state.iterations() * sampleChords().size());
}
BENCHMARK(BM_ChordToNashville);

} // namespace

namespace {

// Chords no shipped database holds: their fingerings are searched on the
// neck when a song first shows them, so this is the wait for a new chord.
void BM_WorkOutFingerings(benchmark::State &state, const char *instrumentName)
{
    CInstrument instrument;
    instrument.name = QString::fromLatin1(instrumentName);
    instrument.setTuningByName();
    const QStringList names = {"A7(#9#5)", "Cm7/add2", "Bm7sus2", "Caug9", "Asus4/A#", "G13(#5)", "Ebmaj9", "F#7b9"};
    for (auto _ : state) {
        for (const QString &name : names)
            benchmark::DoNotOptimize(workOutFingerings(name, instrument));
    }
    state.SetItemsProcessed(state.iterations() * names.size());
}
// BENCHMARK_CAPTURE registers BM_WorkOutFingerings/Guitar and BM_WorkOutFingerings/Ukulele,
// passing the string as instrumentName.
BENCHMARK_CAPTURE(BM_WorkOutFingerings, Guitar, "Guitar")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WorkOutFingerings, Ukulele, "Ukulele_C")->Unit(benchmark::kMillisecond);

// A chord shown again: the stored fingerings.
void BM_ComputedFingeringsStored(benchmark::State &state)
{
    CInstrument guitar;
    guitar.name = QStringLiteral("Guitar");
    guitar.setTuningByName();
    const QString name = QStringLiteral("A7(#9#5)");
    // This untimed first call comes before the loop, so the loop times only the repeat lookup for
    // the same name and instrument.
    computedFingerings(name, guitar);
    for (auto _ : state)
        benchmark::DoNotOptimize(computedFingerings(name, guitar));
}
BENCHMARK(BM_ComputedFingeringsStored);

} // namespace
