/*
 * Builds a 100,000-line batch by cycling through eight tab-separated request templates. Each timed
 * iteration starts the tool, pipes the batch to it and waits for it to exit, five times over,
 * timed in real time because the work runs in the child process.
 */
#include <QProcess>
#include <QStringList>

#include <benchmark/benchmark.h>

// The whole `melvane-tool chord --batch` run over 100,000 requests: process
// start, parsing, the chord-name functions and output (budget: under 1 s).
static void BM_ChordBatch100k(benchmark::State &state)
{
    const QStringList templates = {
        "transposeChordName\tF#m7/C#\t3\tb\t0", "chordToNashville\tD/F#\tG\t-", "nashvilleToChord\t6m7\tEb\tb",
        "normalizeChordName\t(Dbmaj7)",        "noteIndex\tBb",                "toLatin\tF#m7/C#",
        "fromGerman\tf#7",                     "isChordName\tN.C.",
    };
    QByteArray input;
    // Line i uses template i mod 8, so each template appears 12,500 times.
    for (int i = 0; i < 100000; ++i)
        input += templates[i % templates.size()].toUtf8() + '\n';

    for (auto _ : state) {
        QProcess tool;
        tool.start(QStringLiteral(MELVANE_TOOL), {"chord", "--batch"});
        tool.write(input);
        // Closing the channel gives the tool end of input after the last request.
        tool.closeWriteChannel();
        // -1 waits with no timeout.
        tool.waitForFinished(-1);
        if (tool.exitCode() != 0)
            state.SkipWithError("melvane-tool failed");
        benchmark::DoNotOptimize(tool.readAllStandardOutput());
    }
}
BENCHMARK(BM_ChordBatch100k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
