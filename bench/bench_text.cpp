// The text commands (info, transpose, nashville) on song texts that a paste
// from anywhere may bring: each shape repeated to the size asked for. Budget:
// every command linear in its input, under 0.1 s per MB of any shape.
#include "settings/Options.h"
#include "song/Song.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <array>

namespace {

struct Shape {
    const char *name;
    QString (*make)(qsizetype size);
};

// `unit` over and over until the text holds `size` characters.
QString repeated(const QString &unit, qsizetype size)
{
    QString text;
    text.reserve(size + unit.size());
    while (text.size() < size)
        text += unit;
    return text;
}

const std::array<Shape, 9> shapes{{
    // One grid line of a single bar: the walk once looked for "|" again at every character.
    {"grid_line", [](qsizetype size) { return "{sog}\r\n|" + QString(size, u'-') + "|\r\n{eog}"; }},
    // Opening brackets closed on the next line: the "]" was searched again from every "[".
    {"brackets_closed_next_line", [](qsizetype size) { return QString(size, u'[') + "\r\n]"; }},
    {"grid_brackets", [](qsizetype size) { return "{sog}\r\n|" + QString(size, u'[') + "|\r\n]"; }},
    {"many_grids", [](qsizetype size) { return repeated(QStringLiteral("{sog}\r\n| G . | C |\r\n{eog}\r\n"), size); }},
    {"distinct_chords", [](qsizetype size) {
         QString text;
         for (int i = 0; text.size() < size; ++i)
             text += QStringLiteral("[C%1]la ").arg(i);
         return text;
     }},
    {"distinct_tags", [](qsizetype size) {
         QString text;
         for (int i = 0; text.size() < size; ++i)
             text += QStringLiteral("{tag: t%1}").arg(i);
         return text;
     }},
    {"unclosed_directives", [](qsizetype size) { return repeated(QStringLiteral("{tag: {key: {sog {start_of_abc "), size); }},
    {"notation_blocks", [](qsizetype size) {
         return repeated(QStringLiteral("{start_of_abc}\r\n[D3B3] [G,D]|\r\n{end_of_abc}\r\n[G]La [C]la\r\n"), size);
     }},
    {"one_line_of_chords", [](qsizetype size) { return repeated(QStringLiteral("[G]la [D/F#]la [Em7]la "), size); }},
}};

// The song of shape `state.range(0)` at `state.range(1)` KB, with a key so
// that the Nashville conversions walk it too.
CSong shapedSong(benchmark::State &state, const COptions &options)
{
    const Shape &shape = shapes[size_t(state.range(0))];
    state.SetLabel(shape.name);
    CSong song(options);
    song.setText("{key: G}\r\n" + shape.make(qsizetype(state.range(1)) * 1024));
    return song;
}

void setBytes(benchmark::State &state)
{
    state.SetBytesProcessed(state.iterations() * state.range(1) * 1024);
}

// What melvane-tool info asks of a song.
void BM_Info(benchmark::State &state)
{
    const COptions options;
    const CSong song = shapedSong(state, options);
    for (auto _ : state) {
        CSong fresh = song; // no cached answers
        fresh.invalidateCaches();
        benchmark::DoNotOptimize(fresh.getTitle().size() + fresh.getSubtitle().size() + fresh.getKey().size()
                                 + fresh.getCapo() + fresh.getDuration() + fresh.getTempo() + fresh.getPauseSeconds()
                                 + fresh.getTags().size() + fresh.getChords().size() + fresh.getMusicPath().size()
                                 + fresh.getInstrument().size() + fresh.getTuning().size()
                                 + fresh.usesNashvilleNumbers() + fresh.isMarked());
    }
    setBytes(state);
}

void BM_Transpose(benchmark::State &state)
{
    const COptions options;
    const CSong song = shapedSong(state, options);
    for (auto _ : state) {
        CSong copy = song;
        copy.transposeText(2, QChar());
        benchmark::DoNotOptimize(copy.getText().size());
    }
    setBytes(state);
}

void BM_NashvilleTo(benchmark::State &state)
{
    const COptions options;
    const CSong song = shapedSong(state, options);
    for (auto _ : state) {
        CSong copy = song;
        copy.convertToNashville();
        benchmark::DoNotOptimize(copy.getText().size());
    }
    setBytes(state);
}

void BM_NashvilleFrom(benchmark::State &state)
{
    const COptions options;
    CSong numbered = shapedSong(state, options);
    numbered.convertToNashville();
    for (auto _ : state) {
        CSong copy = numbered;
        copy.convertFromNashville();
        benchmark::DoNotOptimize(copy.getText().size());
    }
    setBytes(state);
}

// Every shape at 64 KB and at 1 MB: linear work takes 16 times as long.
void shapesAndSizes(benchmark::internal::Benchmark *benchmark)
{
    for (int shape = 0; shape < int(shapes.size()); ++shape) {
        for (const int kilobytes : {64, 1024})
            benchmark->Args({shape, kilobytes});
    }
    benchmark->ArgNames({"shape", "KB"})->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_Info)->Apply(shapesAndSizes);
BENCHMARK(BM_Transpose)->Apply(shapesAndSizes);
BENCHMARK(BM_NashvilleTo)->Apply(shapesAndSizes);
BENCHMARK(BM_NashvilleFrom)->Apply(shapesAndSizes);
