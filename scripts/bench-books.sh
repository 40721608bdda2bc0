#!/usr/bin/env bash
# Builds the Windows programs and runs the big-books benchmark under Wine in
# a private display and prefix: load, Save all, close, New note and rename of
# books of 10k and 100k items, each beside the bare tree view's time for the
# same platform work in the same run, and the ratio.
#   scripts/bench-books.sh [RUNS]     (default 3; the table shows medians)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh

[ -f build/windows/CMakeCache.txt ] || cmake --preset windows >/dev/null
cmake --build build/windows --target bench_books -j"$(nproc)" >/dev/null

qy_wine_env "$QY_BUILD/wine/bench-$(id -un)"
mkdir -p "$WINEPREFIX"
trap qy_stop_wine EXIT
unset DISPLAY
qy_start_display
qy_make_prefix
qy_warm_wine
wine "$QY_BUILD/windows/bench/bench_books.exe" "${1:-3}" </dev/null 2>&1 | tr -d '\r'
