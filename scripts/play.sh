#!/usr/bin/env bash
# Installs what is missing, builds the player and plays the bundled game.
# With a display it opens a window; without one it runs headless (the game's playthrough.txt when it
# has one) and writes PNG frames to build/frames/ so that you can see what the game shows.
# Usage: bash scripts/play.sh [game folder] [extra player options...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Warnings do not stop a player: CI checks them in its own builds, and GCC's optimiser warns about
# things the other builds never see.
cmake --preset release -DFW_WERROR=OFF >/dev/null
cmake --build --preset release -j "$(bash scripts/job-count.sh)" --target moorglass
game="${1:-}"
if [ -z "$game" ]; then
  if [ -f games/moorglass/game.json ]; then game=games/moorglass; else game=tests/fixtures/minimal_game; fi
fi
shift || true
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/apps/moorglass "$game" "$@"
fi
mkdir -p build/frames
echo "No display found: running headless, frames go to build/frames/"
if [ -f "$game/playthrough.txt" ]; then
  # The game's own playthrough, with a frame at each of its stages.
  exec build/release/apps/moorglass "$game" --headless --script "$game/playthrough.txt" \
    --frames 50,300,1300,2450,2750,3300,3800,4700,5800,6300 --frames-dir build/frames "$@"
fi
exec build/release/apps/moorglass "$game" --headless --frames 1,30,60,120 --frames-dir build/frames "$@"
