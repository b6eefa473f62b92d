#pragma once

#include <QByteArray>

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

// The shapes a song file may have, from a normal song to garbage and the
// hostile texts that once made a command quadratic: each makes file bytes
// of the size asked for.
struct TextShape {
    const char *name;
    QByteArray (*make)(qsizetype bytes);
};

const std::vector<TextShape> &textShapes();

// A text command as a benchmark: `state.range(0)` is the text's size in
// bytes; the command runs on `shape` of that size inside the timed loop.
using ShapeBenchmark = std::function<void(benchmark::State &state, const TextShape &shape)>;

// Registers `function` as "name/shape" for every shape, at 128 KB to 1 MB,
// with its complexity fitted: a linear command shows O(N) and a per-byte
// cost that stays flat. Budget: under 0.1 s for 1 MB of any shape.
void registerForEveryShape(const std::string &name, const ShapeBenchmark &function);

// Sets the figures every text benchmark reports: the size it ran on.
void countBytes(benchmark::State &state);
