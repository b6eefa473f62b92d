#pragma once

#include "tool/Tool.h"

// `sync [--code CODE | --status]`: sign in, synchronise the song folder with
// the cloud, or tell who is signed in.
ToolCommand syncCommand();

// Also listed by melvane-tool's help, which hands the command to the sync program.
inline constexpr char syncSummary[] = "sign in to the cloud and synchronise the song folder with it";
