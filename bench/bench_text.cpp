// The song reader and the text commands on every shape of text a file or a
// paste from anywhere may bring. Budget: each linear in its input, under
// 0.1 s for 1 MB of any shape.
#include "TextShapes.h"

#include "formats/TextFile.h"
#include "settings/Options.h"
#include "song/Song.h"
#include "song/TabConversion.h"

#include <QString>

#include <benchmark/benchmark.h>

namespace {

// The text of `shape` at the size asked for, as the reader gives it.
QString shapedText(const benchmark::State &state, const TextShape &shape)
{
    return normalizeLineEnds(decodeText(shape.make(state.range(0))));
}

CSong shapedSong(const benchmark::State &state, const TextShape &shape, const COptions &options)
{
    CSong song(options);
    song.setText(shapedText(state, shape));
    return song;
}

// Bytes of a file to the song's text: decoding (UTF-8, or the code page
// for anything else) and line breaks.
void BM_Read(benchmark::State &state, const TextShape &shape)
{
    const QByteArray bytes = shape.make(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(normalizeLineEnds(decodeText(bytes)).size());
    countBytes(state);
}

// What melvane-tool info and the song list ask of a song.
void BM_Info(benchmark::State &state, const TextShape &shape)
{
    const COptions options;
    const CSong song = shapedSong(state, shape, options);
    for (auto _ : state) {
        CSong fresh = song; // no cached answers
        fresh.invalidateCaches();
        benchmark::DoNotOptimize(fresh.getTitle().size() + fresh.getSubtitle().size() + fresh.getKey().size()
                                 + fresh.getCapo() + fresh.getDuration() + fresh.getTempo() + fresh.getPauseSeconds()
                                 + fresh.getTags().size() + fresh.getChords().size() + fresh.getMusicPath().size()
                                 + fresh.getInstrument().size() + fresh.getTuning().size()
                                 + fresh.usesNashvilleNumbers() + fresh.isMarked());
    }
    countBytes(state);
}

void BM_Transpose(benchmark::State &state, const TextShape &shape)
{
    const COptions options;
    const CSong song = shapedSong(state, shape, options);
    for (auto _ : state) {
        CSong copy = song;
        copy.transposeText(2, QChar());
        benchmark::DoNotOptimize(copy.getText().size());
    }
    countBytes(state);
}

void BM_NashvilleTo(benchmark::State &state, const TextShape &shape)
{
    const COptions options;
    const CSong song = shapedSong(state, shape, options);
    for (auto _ : state) {
        CSong copy = song;
        copy.convertToNashville();
        benchmark::DoNotOptimize(copy.getText().size());
    }
    countBytes(state);
}

void BM_NashvilleFrom(benchmark::State &state, const TextShape &shape)
{
    const COptions options;
    CSong numbered = shapedSong(state, shape, options);
    numbered.convertToNashville();
    for (auto _ : state) {
        CSong copy = numbered;
        copy.convertFromNashville();
        benchmark::DoNotOptimize(copy.getText().size());
    }
    countBytes(state);
}

void BM_TabToChordPro(benchmark::State &state, const TextShape &shape)
{
    const QString text = shapedText(state, shape);
    for (auto _ : state)
        benchmark::DoNotOptimize(tabToChordPro(text).size());
    countBytes(state);
}

// The paste's question whether a text is chords over lyrics, and its
// conversion when it is.
void BM_ChordLineDetection(benchmark::State &state, const TextShape &shape)
{
    const QString text = shapedText(state, shape);
    for (auto _ : state) {
        const bool sheet = looksLikeChordsOverLyrics(text);
        benchmark::DoNotOptimize(sheet ? chordSheetToChordPro(text).size() : 0);
    }
    countBytes(state);
}

void BM_TabExport(benchmark::State &state, const TextShape &shape)
{
    const COptions options;
    const CSong song = shapedSong(state, shape, options);
    for (auto _ : state)
        benchmark::DoNotOptimize(song.exportText(CSong::ExportFormat::Tab).size());
    countBytes(state);
}

void BM_TextExport(benchmark::State &state, const TextShape &shape)
{
    const COptions options;
    const CSong song = shapedSong(state, shape, options);
    for (auto _ : state)
        benchmark::DoNotOptimize(song.exportText(CSong::ExportFormat::Text).size());
    countBytes(state);
}

[[maybe_unused]] const bool registered = [] {
    registerForEveryShape("BM_Read", BM_Read);
    registerForEveryShape("BM_Info", BM_Info);
    registerForEveryShape("BM_Transpose", BM_Transpose);
    registerForEveryShape("BM_NashvilleTo", BM_NashvilleTo);
    registerForEveryShape("BM_NashvilleFrom", BM_NashvilleFrom);
    registerForEveryShape("BM_TabToChordPro", BM_TabToChordPro);
    registerForEveryShape("BM_ChordLineDetection", BM_ChordLineDetection);
    registerForEveryShape("BM_TabExport", BM_TabExport);
    registerForEveryShape("BM_TextExport", BM_TextExport);
    return true;
}();

} // namespace
