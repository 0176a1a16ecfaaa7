#!/usr/bin/env bash
# Prints how many compile jobs this machine can run at once: one per core, but no more than one per
# 2 GiB of available memory (a sanitizer compile of a large source takes over 1.5 GiB).
set -euo pipefail
cores="$(nproc 2>/dev/null || echo 2)"
mem_gib="$(awk '/MemAvailable/ {print int($2 / 1048576)}' /proc/meminfo 2>/dev/null || echo 4)"
jobs=$((cores < mem_gib / 2 ? cores : mem_gib / 2))
[ "$jobs" -ge 1 ] || jobs=1
echo "parallel jobs: $jobs ($cores cores, $mem_gib GiB available)" >&2
echo "$jobs"
