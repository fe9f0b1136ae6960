#!/usr/bin/env bash
# Runs the game headless for 600 frames on a fresh data folder: it must exit 0, log the start-up
# scene and no error, and end in the menu, where a first run waits on the colour choice.
set -uo pipefail
data=$(mktemp -d) || exit 1
trap 'rm -rf "$data"' EXIT
out=$("$1" --headless --frames 600 --data "$data" 2>&1)
rc=$?
printf '%s\n' "$out"
[ "$rc" -eq 0 ] || { echo "exit code $rc"; exit 1; }
grep -q 'StartUp$' <<<"$out" || { echo "no start-up scene name in the log"; exit 1; }
grep -q 'Initialize$' <<<"$out" || { echo "no Initialize in the log"; exit 1; }
! grep -q '^\[error\]' <<<"$out" || { echo "error lines in the log"; exit 1; }
grep -q 'Stopped after 600 frames; modes: InRealTimeMode InMenuSceneMode InMenuMode$' <<<"$out" ||
  { echo "the run did not end in the menu mode"; exit 1; }
