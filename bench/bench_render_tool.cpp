#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <vector>

namespace {

struct ToolSong
{
    const char *name;
    QByteArray text;
    QStringList options;
    const char *format = "png";
};

// What `melvane-tool render` is asked to draw: the largest songs it takes
// (512 KiB) in the costliest shapes, a song of 20,000 lines at full height
// (once 800 x 548,000 pixels, 3 GB and 17 s; now refused), 100,000 chords
// fitted and printed, a song of many pages printed, and a song past the
// size limit.
std::vector<ToolSong> toolSongs()
{
    const int size = 512 << 10;
    auto repeat = [size](const QByteArray &piece) { return piece.repeated(size / int(piece.size())); };
    const QStringList fitted = {"--width", "800", "--height", "600", "--autozoom"};
    return {
        {"short-lines-fitted", repeat("x\n"), fitted},
        {"chord-lines-diagrams-fitted", repeat("[C]x\n"), fitted + QStringList{"--diagrams"}},
        {"one-word-full-height", QByteArray(size, 'x'), {"--width", "800"}},
        {"one-link-diagrams-full-height", "http://example.com/" + QByteArray(size - 19, 'a'),
         {"--width", "800", "--diagrams"}},
        {"words-fitted", repeat("word "), fitted},
        {"20000-chord-lines-full-height", QByteArray("[C]x\n").repeated(20000), {"--width", "800", "--diagrams"}},
        {"900-chord-lines-full-height", QByteArray("[C]x\n").repeated(900), {"--width", "800"}},
        {"290-lines-of-8-diagrams-full-height", QByteArray("[C]a [G]b [Am]c [F]d [D]e [Em]f [A7]g [Bm]h\n").repeated(290),
         {"--width", "800", "--diagrams"}},
        {"100000-chords-fitted", QByteArray("[C][G][Am][F][D][Em][A7][Bm][E][B7]\n").repeated(10000), fitted},
        {"100000-chords-printed", QByteArray("[C][G][Am][F][D][Em][A7][Bm][E][B7]\n").repeated(10000), {}, "pdf"},
        {"many-pages-printed", repeat("[G]When the [D]night has [Em]come and the [C]land is dark\n"), {}, "pdf"},
        // Past the size limit: refused at once, with the size.
        {"one-1MB-line-refused", QByteArray(1 << 20, 'x'), {"--width", "800"}},
    };
}

// One whole process per song, its wall time and the largest resident size
// of any child so far. Budget: under 2 s and 500 MB each.
void BM_RenderToolWorstSongs(benchmark::State &state)
{
    const ToolSong song = toolSongs().at(size_t(state.range(0)));
    QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(QStringLiteral("song.pro"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(song.text) != song.text.size()) {
        state.SkipWithError("cannot write the song");
        return;
    }
    out.close();
    int exitCode = 0;
    for (auto _ : state) {
        QProcess tool;
        tool.start(QStringLiteral(MELVANE_TOOL),
                   QStringList{"render", file, "--out",
                               QDir(folder.path()).filePath(QStringLiteral("out.") + QLatin1String(song.format))}
                       + song.options);
        tool.waitForFinished(-1);
        exitCode = tool.exitCode();
    }
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    state.counters["exit"] = exitCode;
    state.counters["max_children_rss_MB"] = double(usage.ru_maxrss) / 1024;
    state.SetLabel(song.name);
}
BENCHMARK(BM_RenderToolWorstSongs)->DenseRange(0, 11)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
