#!/usr/bin/env bash
# Checks that every source, tests and benchmarks included, compiles with Clang 14 without warnings.
# Clang reports all of its warnings while parsing, so the sources are only parsed and checked
# (-fsyntax-only, see the clang-check preset): nothing is written or linked, which costs a fraction
# of a build.
#
# Usage: bash scripts/check-clang.sh [--tests-and-benchmarks-only]
# With the option only tests/ and bench/ are checked: CI builds everything else with Clang 14 and
# warnings as errors in its fuzz step anyway (the fuzz preset leaves out only tests and benchmarks),
# so checking it twice would only spend time.
set -euo pipefail
only_tests_and_benchmarks=false
if [ "${1:-}" = "--tests-and-benchmarks-only" ]; then
  only_tests_and_benchmarks=true
elif [ $# -gt 0 ]; then
  echo "usage: bash scripts/check-clang.sh [--tests-and-benchmarks-only]" >&2
  exit 2
fi
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs="$(bash scripts/job-count.sh)"
cmake --preset clang-check >/dev/null
dir=build/clang-check
# Only the object files: with no objects written there is nothing to archive or link.
mapfile -t objects < <(ninja -C "$dir" -t targets all | sed -n 's/^\(.*\.o\): CXX_COMPILER.*/\1/p')
if $only_tests_and_benchmarks; then
  mapfile -t objects < <(printf '%s\n' "${objects[@]}" | grep -E '^(tests|bench)/')
fi
if [ "${#objects[@]}" -eq 0 ]; then
  echo "check-clang: no sources found" >&2
  exit 1
fi
# The objects are never written, so every run checks every source again.
ninja -C "$dir" -j "$jobs" "${objects[@]}"
echo "check-clang: ${#objects[@]} sources compile with Clang 14 without warnings"
