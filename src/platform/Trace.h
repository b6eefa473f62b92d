#pragma once

#include <QString>

// The trace log: a text file in the user's documents folder, written only
// while the setting "writetrace" is non-zero. The switch is read again on
// every call, so tracing can be turned on and off while the program runs.
// Each call opens, appends and closes the file; no lock is taken, so lines
// from several threads may interleave but none is lost.
//
// Trace lines come in pairs: the location, then the message. Use MV_TRACE.

// The arguments are only evaluated while tracing is on, so a trace line in
// a loop costs one cheap check when it is off.
#define MV_TRACE(...)                                      \
    do {                                                   \
        if (traceEnabled()) {                              \
            traceLocation("%s:%d ", __FILE__, __LINE__);   \
            traceText(__VA_ARGS__);                        \
        }                                                  \
    } while (0)

// Whether trace calls write anything at the moment.
bool traceEnabled();

// Writes the formatted text unchanged (printf formats, UTF-8 strings).
void traceLocation(const char *format, const char *sourceFile, int line);

// Writes the formatted text, adding a line break when the format is not empty
// and does not itself end in one (only the format's last character counts).
void traceText(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Turns tracing on for this process whatever the setting says (the tool's
// --trace); nothing is stored.
void setTraceForcedOn(bool on);

// Where the trace goes: "melvanetrace.txt" in the documents folder, or in the
// home folder when there is no documents folder.
QString traceFilePath();
