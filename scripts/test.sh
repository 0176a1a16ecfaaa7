#!/usr/bin/env bash
# Installs what is missing, builds everything (warnings are errors) and runs every test.
# Usage: bash scripts/test.sh [preset]   (default: release; see CMakePresets.json)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
bash scripts/install-deps.sh
# One compile job per core, but no more than one per 2 GiB of memory: sanitizer builds are large.
cores="$(nproc 2>/dev/null || echo 2)"
mem_gib="$(awk '/MemAvailable/ {print int($2 / 1048576)}' /proc/meminfo 2>/dev/null || echo 4)"
jobs=$(( cores < mem_gib / 2 ? cores : mem_gib / 2 ))
[ "$jobs" -ge 1 ] || jobs=1
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs"
