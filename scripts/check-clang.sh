#!/usr/bin/env bash
# Checks that every source, tests and benchmarks included, compiles with Clang 14 without warnings.
# Clang reports all of its warnings while parsing, so the sources are only parsed and checked
# (-fsyntax-only, see the clang-check preset): nothing is written or linked, which costs a fraction
# of a build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs="$(bash scripts/job-count.sh)"
cmake --preset clang-check >/dev/null
dir=build/clang-check
# Only the object files: with no objects written there is nothing to archive or link.
mapfile -t objects < <(ninja -C "$dir" -t targets all | sed -n 's/^\(.*\.o\): CXX_COMPILER.*/\1/p')
if [ "${#objects[@]}" -eq 0 ]; then
  echo "check-clang: no sources found" >&2
  exit 1
fi
# The objects are never written, so every run checks every source again.
ninja -C "$dir" -j "$jobs" "${objects[@]}"
echo "check-clang: ${#objects[@]} sources compile with Clang 14 without warnings"
