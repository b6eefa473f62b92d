#pragma once

#include "tool/Tool.h"

// `chorddb`: the current instrument's chord database as JSON Lines.
ToolCommand chorddbCommand();
