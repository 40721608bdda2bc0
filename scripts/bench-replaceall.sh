#!/usr/bin/env bash
# Builds and runs the Replace All benchmark under Wine and prints its table:
# Replace All in the real text box against putting the finished text in with
# one replacement (the floor), and against replacing match after match.
#   scripts/bench-replaceall.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh
qy_run_wine_bench replaceall
