#pragma once

#include "tool/Tool.h"

// `scan`: the song directory as the song list sees it, as JSON Lines.
ToolCommand scanCommand();
