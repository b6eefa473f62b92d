#pragma once

#include "tool/Tool.h"

#include <functional>

class CSong;

// Where rewritten songs go: standard output (one file only), back into each
// file, or into a folder under each file's own name.
struct RewriteTarget {
    bool inPlace = false;
    QString outDir;
};

// Takes the options every rewriting subcommand shares (--in-place, --out DIR)
// out of `arguments`. False (with the usage error reported) when they clash
// or several files would all go to standard output.
bool takeRewriteTarget(ToolRun &run, QStringList &arguments, RewriteTarget *target);

// Reads each file as a song, applies `rewrite` and writes the result to the
// target; songs are written as the program saves them (never half-written).
int rewriteSongs(ToolRun &run, const QStringList &files, const RewriteTarget &target,
                 const std::function<void(CSong &)> &rewrite);
