#pragma once

#include "tool/Tool.h"

// `pdb FILE...`: Palm databases as the song import and the chord database read them.
ToolCommand pdbCommand();
