#!/usr/bin/env bash
# Builds the search benchmark with the Windows programs and runs it under
# Wine in a prefix of its own: Search over all books of 100,000 notes beside
# a plain upper-case-and-strstr loop over the same texts, in the same run.
#   scripts/bench-search.sh [NOTES_PER_BOOK]     (default 10000, 10 books)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh
cmake --preset windows >/dev/null
cmake --build build/windows --target bench_search -j"$(nproc)" >/dev/null

qy_wine_env "$QY_BUILD/wine/bench-$(id -un)"
mkdir -p "$WINEPREFIX"
results=$(mktemp)
trap 'rm -f "$results"; qy_stop_wine' EXIT
qy_start_display
qy_make_prefix
qy_warm_wine
# Wine's background processes must not hold the output: write to a file.
wine build/windows/bench/bench_search.exe "$@" </dev/null >"$results" 2>/dev/null
cat "$results"
