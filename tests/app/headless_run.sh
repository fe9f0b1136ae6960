#!/usr/bin/env bash
# Runs the game headless for 600 frames: it must exit 0, log the start-up and end in the menu.
set -uo pipefail
out=$("$1" --headless --frames 600 2>&1)
rc=$?
printf '%s\n' "$out"
[ "$rc" -eq 0 ] || { echo "exit code $rc"; exit 1; }
grep -q 'Main_Menu$' <<<"$out" || { echo "no scene name in the log"; exit 1; }
grep -q 'Initialize$' <<<"$out" || { echo "no Initialize in the log"; exit 1; }
grep -q 'Stopped after 600 frames; modes: InRealTimeMode InMenuSceneMode InMenuMode$' <<<"$out" ||
  { echo "the run did not end in the menu mode"; exit 1; }
