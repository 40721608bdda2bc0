#!/usr/bin/env bash
# Builds the Windows programs and runs the big-books benchmark under Wine in
# a private display and prefix: load, Save all, close, New note and rename of
# books of 10k and 100k items, each beside the bare tree view's time for the
# same platform work in the same run, and the ratio.
#   scripts/bench-books.sh [RUNS]     (default 3; the table shows medians)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh
qy_run_wine_bench books "${1:-3}"
