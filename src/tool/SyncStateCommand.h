#pragma once

#include "tool/Tool.h"

// `sync-state FILE`: a ".sync" state file as JSON.
ToolCommand syncStateCommand();
