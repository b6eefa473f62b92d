#pragma once

#include "formats/TextFile.h"
#include "platform/UserPrompt.h"

#include <QByteArrayView>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Inputs above this are skipped: songs are far smaller, and long inputs
// only slow the search down.
constexpr size_t largestFuzzInput = 64 * 1024;

// The readers take paths: each input is written to one file in a private
// temporary folder, replaced on every run.
inline QString writeFuzzInput(const uint8_t *data, size_t size, const char *name)
{
    static const QTemporaryDir folder;
    const QString path = folder.filePath(QString::fromLatin1(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        abort();
    return path;
}

inline QByteArrayView fuzzBytes(const uint8_t *data, size_t size)
{
    return QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The input as a song file's text is held once read: decoded in whatever
// encoding it is in, every line break CR LF.
inline QString fuzzSongText(const uint8_t *data, size_t size)
{
    return normalizeLineEnds(decodeText(fuzzBytes(data, size)));
}

// Messages for the user would flood the fuzzer's output: they are answered
// as a prompt without a user answers them.
inline void silenceUserPrompts()
{
    class QuietPrompt : public UserPrompt
    {
    public:
        Answer message(const QString &, Icon, Buttons buttons) override { return defaultAnswer(buttons); }
    };
    static QuietPrompt prompt;
    UserPrompt::install(&prompt);
}

// Stops the run with the failed property's name, so the crash report says
// which property broke.
#define FUZZ_CHECK(condition)                                                                                         \
    do {                                                                                                              \
        if (!(condition)) {                                                                                           \
            fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);                       \
            abort();                                                                                                  \
        }                                                                                                             \
    } while (false)
