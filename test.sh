#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (no display needed).
# ./test.sh --sanitize runs them all again in a build with AddressSanitizer,
# leak checks and UBSan (build-sanitize/), where any report fails the test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
if [ "${1:-}" = --sanitize ]; then
    shift
    scripts/build.sh --sanitize
    exec scripts/sanitize/run-tests.sh build-sanitize "$@"
fi
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure "$@"
