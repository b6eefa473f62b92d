#include "GeneratedSongs.h"

#include "collection/Songs.h"

#include <QFile>
#include <QProcess>

#include <memory>
#include <random>

namespace {

const int songCount = 50000;

const GeneratedSongs &songs()
{
    static const GeneratedSongs generated(songCount);
    return generated;
}

// The yardstick of the scan: `find` listing the same tree.
void BM_FindListing(benchmark::State &state)
{
    const GeneratedSongs &corpus = songs();
    for (auto _ : state) {
        QProcess find;
        find.setStandardOutputFile(QProcess::nullDevice());
        find.start(QStringLiteral("find"), {corpus.options.sourcedir});
        find.waitForFinished(-1);
    }
}

// Budget: within 2x of find.
void BM_Refresh(benchmark::State &state)
{
    const GeneratedSongs &corpus = songs();
    CSongs collection(corpus.options);
    for (auto _ : state)
        collection.refresh();
    state.counters["songs"] = collection.getCount();
}

// The scan at start-up, with no earlier songs to destroy.
void BM_FirstRefresh(benchmark::State &state)
{
    const GeneratedSongs &corpus = songs();
    for (auto _ : state) {
        auto collection = std::make_unique<CSongs>(corpus.options);
        collection->refresh();
        state.PauseTiming();
        collection.reset();
        state.ResumeTiming();
    }
}

void BM_ReadAllFiles(benchmark::State &state)
{
    const GeneratedSongs &corpus = songs();
    for (auto _ : state)
        benchmark::DoNotOptimize(readAllFiles(corpus.paths));
}

// What the song list needs after a scan: title, subtitle, key and time of
// every song. Budget: within 3x of reading all files.
void BM_SongListColumns(benchmark::State &state)
{
    const GeneratedSongs &corpus = songs();
    CSongs collection(corpus.options);
    for (auto _ : state) {
        state.PauseTiming();
        collection.refresh();
        state.ResumeTiming();
        qsizetype total = 0;
        for (int i = 0; i < collection.getCount(); ++i) {
            const CSong &song = collection.getSong(i);
            total += song.getTitle().size() + song.getSubtitle().size() + song.getKey().size()
                     + song.getDurationText().size();
        }
        benchmark::DoNotOptimize(total);
    }
}

// A 100-entry playlist resolved against every song, titles already read
// (the lookup index is built anew each time). Budget: under 50 ms.
void BM_ResolvePlaylist(benchmark::State &state)
{
    const GeneratedSongs &corpus = songs();
    CSongs collection(corpus.options);
    collection.refresh();
    std::mt19937 random(7);
    QList<std::pair<QString, QString>> entries;
    for (int i = 0; i < 100; ++i) {
        const CSong &song = collection.getSong(int(random() % unsigned(collection.getCount())));
        // A third of the lines differ in their subtitle, as old set lists do.
        entries.append({song.getTitle(), i % 3 == 0 ? QStringLiteral("Other") : song.getSubtitle()});
    }
    for (int i = 0; i < collection.getCount(); ++i)
        collection.getSong(i).getSubtitle();
    for (auto _ : state) {
        collection.songTextChanged(); // drop the index: build it as a fresh lookup would
        int found = 0;
        for (const auto &[title, subtitle] : entries)
            found += collection.indexOfTitleSubtitle(title, subtitle) >= 0;
        benchmark::DoNotOptimize(found);
    }
}

// Peak memory with every song's text loaded, against the bytes of the files.
// Budget: at most 3x.
void BM_AllTextsLoaded(benchmark::State &state)
{
    const GeneratedSongs &corpus = songs();
    for (auto _ : state) {
        CSongs collection(corpus.options);
        collection.refresh();
        for (int i = 0; i < collection.getCount(); ++i) {
            CSong &song = collection.getSong(i);
            song.getText();
            song.getTitle();
            song.getSubtitle();
            song.getKey();
            song.getDuration();
        }
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : status.readAll().split('\n')) {
                if (line.startsWith("VmHWM:"))
                    state.counters["peak_MB"] = line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
            }
        }
    }
    state.counters["files_MB"] = double(corpus.bytes) / (1024.0 * 1024.0);
}

} // namespace

BENCHMARK(BM_FindListing)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Refresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAllFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SongListColumns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResolvePlaylist)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllTextsLoaded)->Unit(benchmark::kMillisecond)->Iterations(1);
