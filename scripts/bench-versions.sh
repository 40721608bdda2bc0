#!/usr/bin/env bash
# Builds and runs the versions benchmark under Wine: Save all of a 100 MB book with one
# note changed, keeping a version and not, measured in turn in one run.
#   scripts/bench-versions.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh
[ -f build/windows/CMakeCache.txt ] || cmake --preset windows >/dev/null
cmake --build build/windows --target bench_versions -j"$(nproc)" >/dev/null
qy_wine_env "$QY_BUILD/wine/bench-$(id -un)"
mkdir -p "$WINEPREFIX"
work=$QY_BUILD/bench-versions
rm -rf "$work"
mkdir -p "$work"
trap 'qy_stop_wine; rm -rf "$work"' EXIT
qy_start_display
qy_make_prefix
qy_warm_wine
# Into a file, not a pipe: Wine's own processes would hold a pipe open.
wine build/windows/bench/bench_versions.exe "$(winepath -w "$work")" \
    </dev/null >"$work/out.txt" 2>&1
tr -d '\r' <"$work/out.txt"
