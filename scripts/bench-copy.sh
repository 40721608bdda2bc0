#!/usr/bin/env bash
# Builds and runs the copy benchmark under Wine: CopySubtree on sections of
# 1,000, 10,000 and 20,000 notes (flat, and in sub-sections of 100) beside a
# bare insert of the same items into the same tree view, measured side by
# side in one run; prints the times, their ratio and time(20k) / time(10k).
#   scripts/bench-copy.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh
qy_run_wine_bench copy
