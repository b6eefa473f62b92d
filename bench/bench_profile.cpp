#include "platform/ProfileStore.h"
#include "platform/Trace.h"
#include "settings/Options.h"

#include <benchmark/benchmark.h>

// A trace call while tracing is off still reads the switch from the store:
// it sits on every hot path, so it must stay cheap.
static void BM_TraceWhileOff(benchmark::State &state)
{
    setProfileInt(QString(), QStringLiteral("writetrace"), 0);
    for (auto _ : state)
        MV_TRACE("Reading Unicode file\n");
}
BENCHMARK(BM_TraceWhileOff);

static void BM_OptionsSaveLoad(benchmark::State &state)
{
    COptions options;
    options.load();
    for (auto _ : state) {
        options.save();
        COptions loaded;
        loaded.load();
        benchmark::DoNotOptimize(loaded.cx);
    }
}
BENCHMARK(BM_OptionsSaveLoad)->Unit(benchmark::kMillisecond);
