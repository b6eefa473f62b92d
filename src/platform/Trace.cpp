#include "platform/Trace.h"

#include "platform/Paths.h"
#include "platform/ProfileStore.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

std::atomic<bool> forcedOn{false};

// Null when tracing is off or the file cannot be opened; the caller closes it.
FILE *openTraceFile()
{
    if (!forcedOn && getProfileInt(QString(), QStringLiteral("writetrace"), 0) == 0)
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
