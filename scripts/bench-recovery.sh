#!/usr/bin/env bash
# Builds and runs the recovery benchmark under Wine: one recovery write of a
# 30 MB book beside a bare write and flush of the same bytes, and the longest
# gap between keystrokes typed at 10 a second into that book with recovery
# copies written and without, measured side by side in one run.
#   scripts/bench-recovery.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh
qy_run_wine_bench recovery
