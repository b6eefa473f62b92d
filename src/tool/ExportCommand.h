#pragma once

#include "tool/Tool.h"

// `export --format tab|txt|pro FILE [--out PATH]` and `tab2cho FILE`.
ToolCommand exportCommand();
ToolCommand tab2choCommand();
