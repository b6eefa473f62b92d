#include "platform/Trace.h"

#include "platform/Paths.h"
#include "platform/ProfileStore.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <chrono>
#include <limits>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

std::atomic<bool> forcedOn{false};

// The switch as last read, with the identity of the store file it was read
// from (the low bit holds the switch). Parsing the store costs microseconds,
// a stat far less, and trace calls sit on hot paths: the store is read again
// only when the file changed, which keeps the switch live while running.
std::atomic<quint64> switchCache{0};

bool readTraceSwitch()
{
    return getProfileInt(QString(), QStringLiteral("writetrace"), 0) != 0;
}

// A trace call while tracing is off must cost next to nothing: it sits in
// loops over every chord of a library. So the store file is looked at again
// only after this program changed the store, or when a short interval has
// passed (someone may edit the file by hand to switch tracing on).
constexpr qint64 recheckIntervalNs = 100'000'000;
std::atomic<qint64> lastCheckNs{std::numeric_limits<qint64>::min()};
std::atomic<quint64> checkedGeneration{~quint64(0)};
std::atomic<bool> lastAnswer{false};

bool traceSwitchOnUncached()
{
#ifdef Q_OS_UNIX
    struct stat info;
    if (::stat(QFile::encodeName(ProfileStore::storeFile()).constData(), &info) != 0)
        return false; // no store, no switch
    const quint64 identity = (quint64(info.st_mtim.tv_sec) * 1000000007u + quint64(info.st_mtim.tv_nsec)) * 31u
                             + quint64(info.st_size) * 131u + quint64(info.st_ino);
    const quint64 cached = switchCache.load(std::memory_order_relaxed);
    if (cached != 0 && (cached | 1u) == (identity | 1u))
        return cached & 1u;
    const bool on = readTraceSwitch();
    switchCache.store((identity | 1u) ^ (on ? 0u : 1u), std::memory_order_relaxed);
    return on;
#else
    return readTraceSwitch();
#endif
}

} // namespace

bool traceEnabled()
{
    if (forcedOn)
        return true;
    const qint64 now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    const quint64 generation = ProfileStore::generation();
    if (generation == checkedGeneration.load(std::memory_order_relaxed)
        && now - lastCheckNs.load(std::memory_order_relaxed) < recheckIntervalNs)
        return lastAnswer.load(std::memory_order_relaxed);
    const bool on = traceSwitchOnUncached();
    lastAnswer.store(on, std::memory_order_relaxed);
    checkedGeneration.store(generation, std::memory_order_relaxed);
    lastCheckNs.store(now, std::memory_order_relaxed);
    return on;
}

namespace {

// Null when tracing is off or the file cannot be opened; the caller closes it.
FILE *openTraceFile()
{
    if (!traceEnabled())
        return nullptr;
    return std::fopen(QFile::encodeName(traceFilePath()).constData(), "a");
}

// __FILE__ is an absolute build path; the part below src/ names the file well enough.
const char *shortSourceName(const char *sourceFile)
{
    const char *best = sourceFile;
    for (const char *p = std::strstr(sourceFile, "/src/"); p; p = std::strstr(p + 1, "/src/"))
        best = p + 5;
    return best;
}

} // namespace

void setTraceForcedOn(bool on)
{
    forcedOn = on;
}

QString traceFilePath()
{
    QString folder = documentsFolder();
    if (folder.isEmpty())
        folder = QDir::homePath();
    return folder + QStringLiteral("/melvanetrace.txt");
}

void traceLocation(const char *format, const char *sourceFile, int line)
{
    FILE *file = openTraceFile();
    if (!file)
        return;
    std::fprintf(file, format, shortSourceName(sourceFile), line);
    std::fclose(file);
}

void traceText(const char *format, ...)
{
    FILE *file = openTraceFile();
    if (!file)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(file, format, args);
    va_end(args);
    const size_t length = std::strlen(format);
    if (length > 0 && format[length - 1] != '\n')
        std::fputc('\n', file);
    std::fclose(file);
}
