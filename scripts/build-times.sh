#!/usr/bin/env bash
# Prints how long the build takes: a clean build, then the rebuild after touching one game source
# and after touching one engine header, each next to its goal. Builds in its own folder without a
# compiler cache, so the figures are those of a fresh checkout.
#   scripts/build-times.sh [BUILD_DIR]   (default build-times; removed and made anew)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-times}
game_source=src/gameplay/BallShooter.cpp
engine_header=src/platform/math/Math.h
export CCACHE_DISABLE=1

./scripts/install-deps.sh
rm -rf "$dir"

seconds() {  # runs the command, prints its wall time in seconds
  local start=$EPOCHREALTIME
  "$@" >/dev/null
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }'
}
report() {  # name, seconds, goal in seconds (or -)
  awk -v name="$1" -v t="$2" -v goal="$3" 'BEGIN {
    if (goal == "-") printf "%-44s %7.1f s\n", name, t
    else printf "%-44s %7.1f s   goal < %s s   %s\n", name, t, goal, (t < goal ? "met" : "MISSED")
  }'
}

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
jobs=$(nproc)
report "clean build ($jobs cores)" "$(seconds cmake --build "$dir" -j "$jobs")" 180
touch "$game_source"
report "game: $(basename $game_source) touched, deflect" "$(seconds cmake --build "$dir" -j "$jobs" --target deflect)" 10
touch "$game_source"
report "everything after $(basename $game_source)" "$(seconds cmake --build "$dir" -j "$jobs")" -
touch "$engine_header"
report "everything after $(basename $engine_header)" "$(seconds cmake --build "$dir" -j "$jobs")" -
