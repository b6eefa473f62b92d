#!/usr/bin/env bash
# Configures (once) and builds Melvane, its tool, tests and benchmarks in build/.
# With --sanitize: the same with AddressSanitizer and UBSan in build-sanitize/,
# without the benchmarks, whose timings mean nothing there.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
options=()
if [ "${1:-}" = --sanitize ]; then
    dir=build-sanitize
    options=(-DMELVANE_SANITIZE=ON -DMELVANE_BUILD_BENCH=OFF)
fi
command -v ccache >/dev/null && options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
[ -f $dir/build.ninja ] || cmake -S . -B $dir -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}"
cmake --build $dir --parallel "$(nproc)"
