#!/usr/bin/env bash
# Builds and runs the recovery benchmark under Wine: flat books of 300k and
# 1M notes, each opened by a process of its own whose main window another
# process pings with WM_NULL every 5 ms while it makes its first (whole)
# copy, the copy of one edit, and copies while keys come ten a second; the
# longest wait of each beside the same keys with no copy made, the time the
# copies' own messages take on the window's thread, how far apart the copies
# came, and VmRSS and VmHWM beside the empty program's, all in one run.
#   scripts/bench-recovery.sh [SIZES]      (default 300k,1M)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh
qy_run_wine_bench recovery "${1:-300k,1M}"
