#!/usr/bin/env bash
# Checks that every source, tests and benchmarks included, compiles with Clang 14 without warnings.
# Clang reports all of its warnings while parsing, so the sources are only parsed and checked
# (-fsyntax-only, see the clang-check preset): nothing is written or linked, which costs a fraction
# of a build.
#
# Usage: bash scripts/check-clang.sh [--outside-fuzz-build]
# With the option only what the fuzz build leaves out is checked: the tests, the benchmarks, the SDL
# back end and apps/ (whose start-up code has an SDL part). CI's fuzz step builds everything else with
# Clang 14 and warnings as errors anyway, so checking it twice would only spend time.
# Most of a test's check is parsing GoogleTest's and the framework's headers, so the tests are checked
# against precompiled headers (FW_TEST_PCH in the clang-check preset), built once each (the only
# objects this check writes): every test is checked in about a third of the time. The GCC builds
# compile the tests without them and catch a test that misses an include.
set -euo pipefail
outside_fuzz_build=false
if [ "${1:-}" = "--outside-fuzz-build" ]; then
  outside_fuzz_build=true
elif [ $# -gt 0 ]; then
  echo "usage: bash scripts/check-clang.sh [--outside-fuzz-build]" >&2
  exit 2
fi
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs="$(bash scripts/job-count.sh)"
cmake --preset clang-check >/dev/null
dir=build/clang-check
# Only the object files: with no objects written there is nothing to archive or link.
mapfile -t objects < <(ninja -C "$dir" -t targets all | sed -n 's/^\(.*\.o\): CXX_COMPILER.*/\1/p')
if $outside_fuzz_build; then
  mapfile -t objects < <(printf '%s\n' "${objects[@]}" | grep -E '^(tests|bench|apps)/|^CMakeFiles/engine_sdl\.dir/')
fi
if [ "${#objects[@]}" -eq 0 ]; then
  echo "check-clang: no sources found" >&2
  exit 1
fi
# The objects are never written, so every run checks every source again.
ninja -C "$dir" -j "$jobs" "${objects[@]}"
echo "check-clang: ${#objects[@]} translation units compile with Clang 14 without warnings"
