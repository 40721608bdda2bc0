#!/usr/bin/env bash
# Builds and runs the copy benchmark under Wine: CopySubtree on sections of
# 1,000, 10,000 and 20,000 notes (flat, and in sub-sections of 100) beside a
# bare insert of the same items into the same tree view, measured side by
# side in one run; prints the times, their ratio and time(20k) / time(10k).
#   scripts/bench-copy.sh
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset windows >/dev/null
cmake --build build/windows --target bench_copy -j"$(nproc)" >/dev/null

source scripts/wine-env.sh
qy_wine_env "$QY_BUILD/wine/bench-$(id -un)"
mkdir -p "$WINEPREFIX"
QY_AS=()
unset DISPLAY
trap qy_stop_wine EXIT
qy_start_display
qy_make_prefix
qy_warm_wine
wine "$QY_BUILD/windows/bench/bench_copy.exe" </dev/null
