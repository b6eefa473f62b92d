#include "GeneratedSongs.h"

#include "song/Song.h"

#include <vector>

namespace {

const int songCount = 10000;

const GeneratedSongs &songs()
{
    static const GeneratedSongs generated(songCount);
    return generated;
}

void BM_ReadFilesOnly(benchmark::State &state)
{
    const GeneratedSongs &corpus = songs();
    for (auto _ : state)
        benchmark::DoNotOptimize(readAllFiles(corpus.paths));
    state.counters["songs"] = double(corpus.paths.size());
}

void BM_DecodeAndMetadata(benchmark::State &state)
{
    const GeneratedSongs &corpus = songs();
    for (auto _ : state) {
        qsizetype total = 0;
        for (const QString &path : corpus.paths) {
            const CSong song(path, corpus.options);
            total += song.getTitle().size() + song.getSubtitle().size() + song.getDuration() + song.getTags().size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["songs"] = double(corpus.paths.size());
}

// Budget: at least 20 songs per millisecond, texts already in memory.
void BM_TransposeText(benchmark::State &state)
{
    const GeneratedSongs &corpus = songs();
    std::vector<CSong> loaded;
    loaded.reserve(size_t(corpus.paths.size()));
    for (const QString &path : corpus.paths) {
        loaded.emplace_back(path, corpus.options);
        loaded.back().getText();
    }
    int steps = 1;
    for (auto _ : state) {
        for (CSong &song : loaded)
            song.transposeText(steps, QChar());
        steps = -steps; // up and down again: the texts stay realistic
    }
    state.counters["songs_per_ms"] =
        benchmark::Counter(double(loaded.size()) * double(state.iterations()) / 1000.0, benchmark::Counter::kIsRate);
}

} // namespace

// Budget: decoding plus title, subtitle, duration and tags within 3x the
// time of reading the same files into memory.
BENCHMARK(BM_ReadFilesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAndMetadata)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransposeText)->Unit(benchmark::kMillisecond);
