#!/usr/bin/env bash
# Builds and runs the tree undo benchmark under Wine: the undo and the redo
# of the delete of a section of 1,000, 10,000 and 100,000 notes beside the
# same for a section of one note, measured side by side in one run; prints
# the times and their ratios.
#   scripts/bench-treeundo.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh
qy_run_wine_bench treeundo
