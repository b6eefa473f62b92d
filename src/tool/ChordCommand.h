#pragma once

#include "tool/Tool.h"

#include <optional>

// `chord --batch`: the chord-name functions, one tab-separated request per
// line of standard input, one result line each.
ToolCommand chordCommand();

// The result of one request line, or nothing for an unknown operation or
// wrong arguments.
std::optional<QString> runChordRequest(const QString &line);
