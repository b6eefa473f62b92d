#pragma once

#include "tool/Tool.h"

// `transpose --steps N [--accidental b|#] FILE...` and
// `nashville --to|--from FILE...`.
ToolCommand transposeCommand();
ToolCommand nashvilleCommand();
