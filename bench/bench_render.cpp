#include "TextShapes.h"

#include "chords/Chords.h"
#include "chords/Instruments.h"
#include "render/Render.h"
#include "render/SongPicture.h"
#include "settings/Options.h"
#include "song/Song.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <iterator>

namespace {

// A song of 200 lines: verses with chords over the syllables, a chorus, a
// tab staff wider than the page and a grid.
QString longSong()
{
    QString song = QStringLiteral("{title: A Long Song}\n{subtitle: For timing}\n");
    const QString verse = QStringLiteral("[G]When the [D/F#]night has [Em]come and the [C]land is [G]dark\n"
                                         "And the [Am7]moon is the [D]only [Dsus4]light we'll [G]see\n");
    const QString chorus = QStringLiteral("{soc}\n[C]So darling, [G]darling, [Am]stand by [F]me\n"
                                          "Oh [G]stand by [D]me, oh [Em]stand, stand by [C]me\n{eoc}\n");
    const QString tab = QStringLiteral("{sot}\n") + QStringLiteral("e|") + QString(110, u'-') + QStringLiteral("|\n")
        + QStringLiteral("B|") + QString(110, u'1') + QStringLiteral("|\n") + QStringLiteral("{eot}\n");
    const QString grid = QStringLiteral("{sog}\nIntro | G . | C . | D . | x2\n| Am . | F . | G . | C . |\n{eog}\n");
    int lines = 2;
    for (int block = 0; lines < 200; ++block) {
        song += verse + verse + QStringLiteral("\n");
        lines += 5;
        if (block % 3 == 1) {
            song += chorus;
            lines += 4;
        }
        if (block == 5) {
            song += tab + grid;
            lines += 8;
        }
    }
    return song;
}

struct RenderSetup
{
    RenderSetup()
    {
        options.load(false);
        for (CFontOptions *font : {&options.textfont, &options.chordfont, &options.commentfont,
                                   &options.highlightfont})
            font->fontName = QStringLiteral("Liberation Sans");
        options.tabfont.fontName = QStringLiteral("Liberation Mono");
    }

    COptions options;
    CInstruments instruments{options};
    CChords chords{options, instruments};
    CRender render{options, instruments, chords};
    const QString song = longSong();
};

QImage screenImage(int height)
{
    QImage image(1000, std::max(1, height), QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(3780); // 96 dpi
    image.setDotsPerMeterY(3780);
    return image;
}

// An image as tall as the song laid out 1,000 pixels wide; `size` gets it.
QImage songImage(RenderSetup &setup, QSize &size)
{
    QImage measure = screenImage(1);
    setup.render.init(size, measure, setup.song, QString(), 1000, 0, 0, 0);
    return screenImage(size.height());
}

// Laying the song out and drawing it, as the view does for every new song,
// size or zoom: budget 5 ms.
void BM_RenderLayoutAndDraw(benchmark::State &state)
{
    RenderSetup setup;
    QSize size;
    QImage image = songImage(setup, size);
    for (auto _ : state) {
        setup.render.init(size, image, setup.song, QString(), 1000, 0, 0, 0);
        QPainter dc(&image);
        setup.render.draw(dc, 1000, 0, 0);
    }
    state.counters["lines"] = double(setup.render.lines().size());
    state.counters["height_px"] = size.height();
}
BENCHMARK(BM_RenderLayoutAndDraw)->Unit(benchmark::kMillisecond);

// The same for a song never shown before: no word measured or shaped yet.
void BM_RenderLayoutAndDrawFirstTime(benchmark::State &state)
{
    RenderSetup setup;
    QSize size;
    QImage image = songImage(setup, size);
    for (auto _ : state) {
        CRender render(setup.options, setup.instruments, setup.chords);
        render.init(size, image, setup.song, QString(), 1000, 0, 0, 0);
        QPainter dc(&image);
        render.draw(dc, 1000, 0, 0);
    }
}
BENCHMARK(BM_RenderLayoutAndDrawFirstTime)->Unit(benchmark::kMillisecond);

// The auto-zoom search lays the song out at about 40 scales: budget 200 ms.
void BM_RenderAutoZoomSearch(benchmark::State &state)
{
    RenderSetup setup;
    QImage image = screenImage(1);
    QSize size;
    for (auto _ : state) {
        for (int scale = -20; scale < 20; ++scale)
            setup.render.init(size, image, setup.song, QString(), 1000, scale, 0, 0);
    }
}
BENCHMARK(BM_RenderAutoZoomSearch)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// One line of `bytes` characters: words of four letters.
QString oneLongLine(qint64 bytes)
{
    QString line;
    line.reserve(bytes);
    while (line.size() + 5 <= bytes)
        line += QStringLiteral("word ");
    return line;
}

// Wrapping one long line 800 pixels wide: linear in the line's length
// (a 5 MB line once took 36 s). Budget: 1 MB in under 0.1 s.
void BM_RenderLongLineLayout(benchmark::State &state)
{
    RenderSetup setup;
    const QString line = oneLongLine(state.range(0));
    QImage image = screenImage(1);
    QSize size;
    for (auto _ : state)
        setup.render.init(size, image, line, QString(), 800, 0, 0, 0);
    state.counters["lines"] = double(setup.render.lines().size());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RenderLongLineLayout)
    ->RangeMultiplier(4)
    ->Range(64 << 10, 4 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Songs of the largest size melvane-tool render takes (512 KiB), of the
// shapes that cost the most, drawn as the command draws them: fitted to an
// 800 x 600 window, and at full height where the picture stays within its
// pixel limit. Budget: 2 s each, the PNG included (see bench_render_tool).
struct WorstSong
{
    const char *name;
    QString text;
    bool diagrams;
};

std::vector<WorstSong> worstSongs()
{
    const int size = 512 << 10;
    auto repeat = [size](const QString &piece) { return piece.repeated(size / int(piece.size())); };
    return {
        {"short-lines", repeat(QStringLiteral("x\n")), false},
        {"chord-lines-diagrams", repeat(QStringLiteral("[C]x\n")), true},
        {"one-word", QString(size, u'x'), false},
        {"one-link", QStringLiteral("http://example.com/") + QString(size, u'a'), false},
        {"one-line-of-chords-diagrams", repeat(QStringLiteral("[C]")), true},
        {"grid-line", QStringLiteral("{sog}\n|") + QString(size, u'-'), false},
        {"words", oneLongLine(size), false},
    };
}

void BM_RenderWorstSongFitted(benchmark::State &state)
{
    RenderSetup setup;
    const WorstSong worst = worstSongs().at(size_t(state.range(0)));
    setup.options.showChordDiagrams = worst.diagrams ? 1 : 0;
    CSong song(setup.options);
    song.setText(worst.text);
    SongPictureSettings settings;
    settings.width = 800;
    settings.height = 600;
    settings.autoZoom = true;
    for (auto _ : state)
        benchmark::DoNotOptimize(drawSongPicture(setup.options, setup.instruments, setup.chords, song, settings));
    state.SetLabel(worst.name);
}
BENCHMARK(BM_RenderWorstSongFitted)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

namespace {

// Songs far past any real one, as a file or a paste may bring them to the
// song view: laid out 1,000 pixels wide and the first screen drawn, as the
// view does when it shows them. Budget: 2 s and 500 MB each.
struct HugeSong
{
    const char *name;
    QString (*make)();
};

const HugeSong hugeSongs[] = {
    {"normal-1MB", [] { return QString::fromUtf8(textShapes()[0].make(1 << 20)); }},
    {"normal-10MB", [] { return QString::fromUtf8(textShapes()[0].make(10 << 20)); }},
    {"100000-chords", [] {
         return QStringLiteral("[C]a [G]b [Am]c [F]d [D]e [Em]f [A7]g [Bm]h [E]i [B7]j\n").repeated(10000);
     }},
    {"chords-one-1MB-line", [] { return QString::fromUtf8(textShapes()[2].make(1 << 20)); }},
    {"words-one-1MB-line", [] { return QString::fromUtf8(textShapes()[1].make(1 << 20)); }},
};

void BM_RenderHugeSongLayoutAndFirstScreen(benchmark::State &state)
{
    RenderSetup setup;
    const HugeSong &huge = hugeSongs[state.range(0)];
    const QString text = huge.make();
    QImage screen = screenImage(800);
    QSize size;
    for (auto _ : state) {
        setup.render.init(size, screen, text, QString(), 1000, 0, 0, 0);
        QPainter dc(&screen);
        setup.render.draw(dc, 1000, 0, 0);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["lines"] = double(setup.render.lines().size());
    state.counters["height_px"] = size.height();
    state.counters["max_rss_MB"] = double(usage.ru_maxrss) / 1024;
    state.SetLabel(huge.name);
}
BENCHMARK(BM_RenderHugeSongLayoutAndFirstScreen)
    ->DenseRange(0, int(std::size(hugeSongs)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
