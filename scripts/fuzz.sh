#!/usr/bin/env bash
# Builds the fuzz targets with the fuzz preset (Clang 14, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer; warnings are errors; without the SDL back end) and runs every fuzz/<name>_fuzz target for a fixed
# time against a scratch copy of its seed corpus fuzz/corpus/<name>/, so the tree stays as it was.
# A crash, a leak, a broken check or a hang fails the run: its log is printed and the input that
# caused it is kept in build/fuzz/crashes/<name>/ with the command that replays it.
#
# Usage: bash scripts/fuzz.sh [seconds-per-target] [name...]   (default: 15 s, every target)
# With CI=true in the environment the build is unoptimised (see below).
# Targets run side by side, one per core and at most four at a time (FUZZ_JOBS=N sets another number).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-15}"
shift || true
bash scripts/install-deps.sh

cores="$(nproc 2>/dev/null || echo 2)"
mem_gib="$(awk '/MemAvailable/ {print int($2 / 1048576)}' /proc/meminfo 2>/dev/null || echo 4)"
jobs=$(( cores < mem_gib / 2 ? cores : mem_gib / 2 ))
[ "$jobs" -ge 1 ] || jobs=1
configure=(cmake --preset fuzz)
if [ "${CI:-}" = "true" ]; then
  # On CI the code is built unoptimised: that halves the compile time, which is most of this step's
  # cost, and a short run still replays every seed and past failure. Long runs want the preset's -O1.
  configure+=(-DCMAKE_C_FLAGS_DEBUG="-O0 -gline-tables-only" -DCMAKE_CXX_FLAGS_DEBUG="-O0 -gline-tables-only")
fi
"${configure[@]}"
# Only the fuzz targets and what they link: the apps' executables are not fuzzed.
cmake --build --preset fuzz -j "$jobs" --target fuzz_targets

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for src in fuzz/*_fuzz.cpp; do
    n="$(basename "$src")"
    names+=("${n%_fuzz.cpp}")
  done
fi

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
crashes="build/fuzz/crashes"
parallel="${FUZZ_JOBS:-$(( cores < 4 ? cores : 4 ))}"

# Runs one target; its output goes to $scratch/<name>/log, its result to $scratch/<name>/status.
run_one() {
  local name="$1" dir="$scratch/$1"
  mkdir -p "$dir/corpus" "$dir/artifacts"
  if [ -d "fuzz/corpus/$name" ]; then cp -R "fuzz/corpus/$name/." "$dir/corpus/"; fi
  local status=0
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=0" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    "build/fuzz/fuzz/${name}_fuzz" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2560 \
    -print_final_stats=1 -artifact_prefix="$dir/artifacts/" "$dir/corpus" >"$dir/log" 2>&1 || status=$?
  echo "$status" >"$dir/status"
}

running=0
for name in "${names[@]}"; do
  if [ ! -x "build/fuzz/fuzz/${name}_fuzz" ]; then
    echo "no fuzz target named '$name'" >&2
    exit 2
  fi
  run_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

failed=()
for name in "${names[@]}"; do
  dir="$scratch/$name"
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -n 1)"
  if [ "$(cat "$dir/status")" -eq 0 ]; then
    echo "fuzz $name: clean, ${runs:-?} runs in ${seconds} s"
    continue
  fi
  failed+=("$name")
  echo "fuzz $name: FAILED (exit $(cat "$dir/status")) after ${runs:-?} runs"
  tail -n 80 "$dir/log"
  mkdir -p "$crashes/$name"
  for artifact in "$dir"/artifacts/*; do
    [ -e "$artifact" ] || continue
    kept="$crashes/$name/$(basename "$artifact")"
    cp "$artifact" "$kept"
    echo "--- reproducer $(basename "$artifact") ($(wc -c <"$artifact") bytes), base64:"
    base64 -w 76 "$artifact"
    echo "--- replay with: build/fuzz/fuzz/${name}_fuzz $kept"
  done
done

echo "Each fuzz target ran for ${seconds} s."
echo "fuzz: $(( ${#names[@]} - ${#failed[@]} )) passed, ${#failed[@]} failed"
[ ${#failed[@]} -eq 0 ]
