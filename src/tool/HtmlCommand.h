#pragma once

#include "tool/Tool.h"

// `html FILE... --out DIR [--transpose N] [--no-pictures]`.
ToolCommand htmlCommand();

// Also listed by melvane-tool's help, which hands the command to the drawing program.
inline constexpr char htmlSummary[] = "export songs as HTML pages with chord pictures, and an index of several";
