#pragma once

#include "tool/Tool.h"

// `info FILE...`: one JSON object of song metadata per file.
ToolCommand infoCommand();
