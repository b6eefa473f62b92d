#!/usr/bin/env bash
# Builds Melvane and writes the Debian package build/melvane_VERSION_amd64.deb
# (install it with `apt install ./build/melvane_*.deb`).
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$(nproc)" --target melvane melvane-tool melvane-tool-draw melvane-tool-sync melvane-cloud-server melvane_icons melvane_tool_man_page melvane_server_man_page
(cd build && cpack -G DEB)
ls build/melvane_*.deb
