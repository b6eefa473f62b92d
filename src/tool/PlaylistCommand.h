#pragma once

#include "tool/Tool.h"

// `playlist FILE...`: playlist files as the playlist pane reads them.
ToolCommand playlistCommand();
