#!/usr/bin/env bash
# Runs the whole ctest suite of a sanitizer build (scripts/build.sh --sanitize)
# so that any AddressSanitizer, leak or UBSan report fails it. The programs the
# tests start inherit the options. AddressSanitizer and leak reports go to
# files, since some tests throw a child's error output away or do not look at
# its exit status; any report file fails the run and is printed at the end.
# UBSan reports stay on standard error (its runtime beside AddressSanitizer
# ignores log_path); they abort the program all the same.
# Usage: scripts/sanitize/run-tests.sh BUILD_DIR [ctest arguments]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
shift
reports=$build/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"

common="halt_on_error=1:abort_on_error=1:log_path=$reports/report:log_exe_name=1"
export ASAN_OPTIONS="$common:detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="$common:print_stacktrace=1:suppressions=$here/ubsan.supp"
export QT_QPA_PLATFORM=offscreen

# The leak check stops the program's threads with ptrace; a container that
# forbids it makes every program end in "LeakSanitizer has encountered a
# fatal error". Then the run goes on without leak checks and says so.
probe=$(mktemp -d)
ASAN_OPTIONS="$ASAN_OPTIONS:log_path=$probe/report" "$build/src/melvane-tool" --help >/dev/null 2>&1 || true
if grep -qs "LeakSanitizer has encountered a fatal error" "$probe"/report*; then
    echo "*** leak checks cannot run here (ptrace is not allowed): running without them ***" >&2
    export ASAN_OPTIONS="${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0}"
fi
rm -rf "$probe"

status=0
ctest --test-dir "$build" --output-on-failure "$@" || status=$?
for report in "$reports"/*; do
    [ -e "$report" ] || continue
    echo "=== sanitizer report $(basename "$report")"
    cat "$report"
    status=1
done
exit $status
