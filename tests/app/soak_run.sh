#!/usr/bin/env bash
# A short soak of a level, twice: each run must pass (the game plays the level with scripted
# touches and fails when its resident memory grows after the warm-up), and both must play the same
# frames, the memory figures aside. Saves go to scratch folders, so each run starts as a first run.
# Arguments: the game executable, the frames, the level (0 without one).
set -uo pipefail
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for run in 1 2; do
    mkdir "$scratch/data$run"
    "$1" --headless --level "${3:-0}" --soak "$2" --data "$scratch/data$run" >"$scratch/out$run" 2>&1
    rc=$?
    cat "$scratch/out$run"
    [ "$rc" -eq 0 ] || { echo "soak run $run: exit code $rc"; exit 1; }
    # What was played: the report lines without the memory readings.
    grep '^soak: frame ' "$scratch/out$run" | sed -E 's/(resident|heap) [0-9.]+ MiB//g' >"$scratch/play$run"
done
[ -s "$scratch/play1" ] || { echo "the soak reported no frames"; exit 1; }
diff "$scratch/play1" "$scratch/play2" || { echo "two soaks of the same count played differently"; exit 1; }
