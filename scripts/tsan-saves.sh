#!/usr/bin/env bash
# Builds the save tests under ThreadSanitizer and runs them (only that executable, to keep CI short).
# A save's worker thread and the main thread must share nothing but the operation's completion flag.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(bash scripts/job-count.sh)"
cmake --preset tsan >/dev/null
cmake --build build/tsan -j "$jobs" --target test_fw_saves
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" build/tsan/tests/test_fw_saves
