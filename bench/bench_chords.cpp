#include "chords/ChordNames.h"

#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

const QStringList &sampleChords()
{
    static const QStringList chords = {"G", "D/F#", "Em7", "Cmaj7", "Am", "(Bb)", "F#m7b5", "Dsus4", "C/G", "A7"};
    return chords;
}

void BM_TransposeChordName(benchmark::State &state)
{
    for (auto _ : state) {
        for (const QString &chord : sampleChords())
            benchmark::DoNotOptimize(transposeChordName(chord, 3, u'b', false));
    }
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
