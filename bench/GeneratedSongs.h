#pragma once

#include "settings/Options.h"

#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// A song folder made by the shared generator (python3), once per program
// run: `count` songs in every encoding and line-end style, in category
// folders. Empty when the generator cannot run.
struct GeneratedSongs {
    explicit GeneratedSongs(int count);

    QTemporaryDir folder;
    COptions options; // sourcedir points at the songs
    QStringList paths;
    qint64 bytes = 0;
};

// Every file of the folder read into memory once; the yardstick for the
// song benchmarks. Returns the bytes read.
qint64 readAllFiles(const QStringList &paths);
