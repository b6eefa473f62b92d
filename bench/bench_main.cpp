#include "BenchMain.h"

#include "platform/ProfileStore.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

// The application object a benchmark program needs: widgets, drawing, or
// neither. Those that draw run on the offscreen platform.
#if defined(MELVANE_BENCH_WIDGETS)
#include <QApplication>
using BenchApplication = QApplication;
#elif defined(MELVANE_BENCH_GUI)
#include <QGuiApplication>
using BenchApplication = QGuiApplication;
#else
#include <QCoreApplication>
using BenchApplication = QCoreApplication;
#endif

namespace {

std::vector<std::function<void()>> &releases()
{
    static std::vector<std::function<void()>> list;
    return list;
}

} // namespace

void atBenchmarksEnd(std::function<void()> release)
{
    releases().push_back(std::move(release));
}

// Benchmarks run against a settings store and home folder of their own.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
#if defined(MELVANE_BENCH_WIDGETS) || defined(MELVANE_BENCH_GUI)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    ProfileStore::setStoreFile(home.filePath(QStringLiteral("Melvane.ini")));
    BenchApplication app(argc, argv);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const std::function<void()> &release : releases())
        release();
    return 0;
}
