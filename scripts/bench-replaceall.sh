#!/bin/bash
# Builds and runs the Replace All benchmark under Wine and prints its table:
# Replace All in the real text box against putting the finished text in with
# one replacement (the floor), and against replacing match after match.
#   scripts/bench-replaceall.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh
cmake --preset windows >/dev/null # also picks up new benchmark files
cmake --build build/windows --target bench_replaceall -j"$(nproc)" >/dev/null
qy_wine_env "$QY_BUILD/wine/bench-$(id -un)"
mkdir -p "$WINEPREFIX"
qy_start_display
qy_make_prefix
qy_warm_wine
trap qy_stop_wine EXIT
wine build/windows/bench/bench_replaceall.exe </dev/null
