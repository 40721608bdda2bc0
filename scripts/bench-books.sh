#!/usr/bin/env bash
# Builds the Windows programs and runs the big-books benchmark under Wine in
# a private display and prefix: open, close, Save all, selecting a book, a
# section and a note, expanding a section, and the memory an open takes (the
# Wine process's peak while opening and what it holds after, beyond the empty
# program's), for flat and deep books of each size, every figure beside its
# floor measured in the same run, the ratio and the goal.
#   scripts/bench-books.sh [RUNS] [SIZES]
# RUNS (default 3) runs of each book, of which the table shows the medians;
# SIZES (default 100k,300k,1M) the numbers of notes. All of them take well
# under a minute a run; the floor's bare tree of a million items is left for
# the process's end to free.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh
qy_run_wine_bench books "${1:-3}" "${2:-100k,300k,1M}"
