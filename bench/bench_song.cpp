#include "app/Options.h"
#include "song/Song.h"
#include "song/SongFileTypes.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

const int songCount = 10000;

// 10,000 generated songs in every encoding and line-end style, made once per
// run. Empty when the generator cannot run.
struct GeneratedSongs {
    GeneratedSongs()
    {
        QProcess generator;
        generator.start(QStringLiteral("python3"), {QStringLiteral(MELVANE_GEN_CORPUS), folder.filePath("songs"),
                                                    QStringLiteral("--songs"), QString::number(songCount)});
        if (!generator.waitForFinished(600000) || generator.exitCode() != 0) {
            std::fprintf(stderr, "gen-corpus.py failed: %s\n", generator.readAllStandardError().constData());
            return;
        }
        options.sourcedir = folder.filePath("songs");
        for (QDirIterator it(options.sourcedir, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString path = it.next();
            if (isSongFile(it.fileName()))
                paths << path;
        }
    }

    QTemporaryDir folder;
    COptions options;
    QStringList paths;
};

const GeneratedSongs &songs()
{
    static const GeneratedSongs generated;
    return generated;
}

void BM_ReadFilesOnly(benchmark::State &state)
{
    const GeneratedSongs &corpus = songs();
    for (auto _ : state) {
        qint64 bytes = 0;
        for (const QString &path : corpus.paths) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                bytes += file.readAll().size();
        }
        benchmark::DoNotOptimize(bytes);
    }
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
