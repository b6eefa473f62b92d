// The song view's two hot paths: laying a 200-line song out again when the
// window changes size (auto-zoom on, so several trial layouts), and one
// auto-scroll tick up to the painted frame.
#include "chords/Chords.h"
#include "chords/Instruments.h"
#include "settings/Options.h"
#include "song/Song.h"
#include "ui/SongCanvas.h"
#include "ui/SongViewDlg.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QString songText(int lines)
{
    QString text = QStringLiteral("{title: Two Hundred Lines}\n{subtitle: Bench}\n{key: G}\n");
    for (int i = 0; i < lines; ++i) {
        if (i % 20 == 0)
            text += QStringLiteral("{soc}\n");
        text += QStringLiteral("[G]Walking down the [C]road, line %1 of the [D7]song\n").arg(i + 1);
        if (i % 20 == 7)
            text += QStringLiteral("{eoc}\n");
    }
    return text;
}

struct ViewFixture
{
    explicit ViewFixture(int autozoom)
    {
        options.sourcedir = folder.path();
        options.autozoom = autozoom;
        const QString path = QDir(folder.path()).filePath(QStringLiteral("bench.cho"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(songText(200).toUtf8());
        file.close();
        song = std::make_unique<CSong>(path, options);
        view = std::make_unique<CSongViewDlg>(options, instruments, chords);
        view->resize(1024, 768);
        view->show();
        QApplication::processEvents();
        view->setSong(song.get());
    }

    QTemporaryDir folder;
    COptions options;
    CInstruments instruments{options};
    CChords chords{options, instruments};
    std::unique_ptr<CSong> song;
    std::unique_ptr<CSongViewDlg> view;
};

void BM_RelayoutOnResize(benchmark::State &state)
{
    ViewFixture f(static_cast<int>(state.range(0)));
    const QSize sizes[] = {QSize(1024, 768), QSize(1000, 740)};
    int i = 0;
    const int layouts = f.view->canvas()->layoutCount();
    for (auto _ : state) {
        // The size change itself lays the song out.
        f.view->resize(sizes[++i % 2]);
        QApplication::sendPostedEvents();
    }
    state.counters["layouts_per_resize"] =
        double(f.view->canvas()->layoutCount() - layouts) / double(state.iterations());
    state.counters["columns"] = f.view->canvas()->columnCount();
    state.counters["zoom"] = f.view->canvas()->zoomStep();
}
BENCHMARK(BM_RelayoutOnResize)->Arg(1)->Arg(0)->ArgName("autozoom")->Unit(benchmark::kMillisecond);

// Starts the fixture's view scrolling at the top tempo on a clock of `now`.
void startScrolling(ViewFixture &f, qint64 &now)
{
    f.view->setClock([&now] { return now; });
    f.view->setTempo(200);
    f.view->startAutoScroll();
}

// One 30 ms timer tick; at the song's end it starts over from the top,
// untimed.
void tick(benchmark::State &state, ViewFixture &f, qint64 &now)
{
    now += 30;
    f.view->autoScrollTick();
    if (!f.view->isAutoScrolling()) {
        state.PauseTiming();
        f.view->canvas()->setScrollPosition(0);
        f.view->startAutoScroll();
        state.ResumeTiming();
    }
}

void BM_AutoScrollTickToFrame(benchmark::State &state)
{
    ViewFixture f(0);
    qint64 now = 0;
    startScrolling(f, now);
    const int layouts = f.view->canvas()->layoutCount();
    for (auto _ : state) {
        tick(state, f, now);
        // The scroll's pending paint, as the event loop would run it.
        QApplication::processEvents();
    }
    if (f.view->canvas()->layoutCount() != layouts)
        state.SkipWithError("auto-scrolling laid the song out again");
}
BENCHMARK(BM_AutoScrollTickToFrame)->Unit(benchmark::kMicrosecond);

void BM_AutoScrollTickToGrab(benchmark::State &state)
{
    ViewFixture f(0);
    qint64 now = 0;
    startScrolling(f, now);
    for (auto _ : state) {
        tick(state, f, now);
        benchmark::DoNotOptimize(f.view->canvas()->viewport()->grab());
    }
}
BENCHMARK(BM_AutoScrollTickToGrab)->Unit(benchmark::kMicrosecond);

} // namespace
