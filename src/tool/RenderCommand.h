#pragma once

#include "tool/Tool.h"

// `render FILE --out OUT.png [--width PX] [--height PX] [--dpi N] [--scale N]
// [--transpose N] [--autozoom] [--diagrams] [--chorus bar|indent|shade]`.
ToolCommand renderCommand();

// Also listed by melvane-tool's help, which hands the command to the drawing program.
inline constexpr char renderSummary[] = "draw a song as the song view shows it, into a PNG file";
