#include "BenchMain.h"
#include "GeneratedSongs.h"

#include "collection/Songs.h"
#include "ui/SongListDlg.h"
#include "ui/SongListModel.h"
#include "ui/SortedListCtrl.h"


#include <benchmark/benchmark.h>

#include <memory>

namespace {

const int songCount = 50000;

GeneratedSongs &corpus()
{
    static GeneratedSongs generated(songCount);
    return generated;
}

// One collection and pane for the whole run, scanned and filled once, so
// that the re-sorts below find every song's text read already.
struct FilledPane {
    FilledPane()
        : options(corpus().options)
        , songs(options)
        , pane(songs, options)
    {
        pane.resize(600, 800);
        pane.refresh();
    }
    COptions options;
    CSongs songs;
    CSongListDlg pane;
};

// Destroyed by main while the QApplication still exists.
std::unique_ptr<FilledPane> &filledHolder()
{
    static std::unique_ptr<FilledPane> instance;
    return instance;
}

FilledPane &filled()
{
    if (!filledHolder()) {
        filledHolder() = std::make_unique<FilledPane>();
        atBenchmarksEnd([] { filledHolder().reset(); });
    }
    return *filledHolder();
}

// Budget: 300 ms. All songs into the list, sorted by title.
void BM_FillSongList(benchmark::State &state)
{
    FilledPane &f = filled();
    f.options.sorttype = 0;
    f.options.sortreverse = 0;
    for (auto _ : state)
        f.pane.fillSongList();
    state.counters["rows"] = f.pane.model()->rowCount();
}

// Budget: 300 ms each. A header click's sort of all rows (0 title,
// 1 subtitle, 2 key), alternating the direction as repeated clicks do.
void BM_SortByColumn(benchmark::State &state)
{
    FilledPane &f = filled();
    f.options.sorttype = 0;
    f.pane.fillSongList();
    CSortedListCtrl *list = f.pane.sortedList();
    bool ascending = false;
    for (auto _ : state) {
        list->sortColumn = int(state.range(0));
        list->sortAscending = ascending;
        list->sortByStoredColumn();
        ascending = !ascending;
    }
}

// The first sort by a column after a rescan, when no song has its sort key yet.
void BM_FirstSortByColumn(benchmark::State &state)
{
    FilledPane &f = filled();
    f.options.sorttype = 0;
    f.pane.fillSongList();
    CSortedListCtrl *list = f.pane.sortedList();
    for (auto _ : state) {
        state.PauseTiming();
        f.pane.model()->forgetSortKeys();
        state.ResumeTiming();
        list->sortColumn = int(state.range(0));
        list->sortByStoredColumn();
    }
}

// Budget: 300 ms. The date order: the collection sorts itself, the rows follow.
void BM_SortByDate(benchmark::State &state)
{
    FilledPane &f = filled();
    f.options.sorttype = 2;
    for (auto _ : state) {
        f.options.sortreverse = 1 - f.options.sortreverse;
        f.pane.fillSongList();
    }
    f.options.sorttype = 0;
}

// Budget: well under 3 s. The list's part of start-up: scan the song
// directory, fill the combo and the list, sort by title (reading every file).
void BM_ScanFillSortByTitle(benchmark::State &state)
{
    COptions options = corpus().options;
    options.sorttype = 0;
    options.sortreverse = 0;
    for (auto _ : state) {
        auto songs = std::make_unique<CSongs>(options);
        auto pane = std::make_unique<CSongListDlg>(*songs, options);
        pane->refresh();
        state.PauseTiming();
        pane.reset();
        songs.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_FillSongList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByColumn)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstSortByColumn)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByDate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanFillSortByTitle)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
