#pragma once

#include "tool/Tool.h"

// `render FILE --out OUT.png [--width PX] [--height PX] [--dpi N] [--scale N]
// [--transpose N] [--autozoom] [--diagrams] [--chorus bar|indent|shade]`.
ToolCommand renderCommand();
