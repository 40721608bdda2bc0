#!/usr/bin/env bash
# Builds the search benchmark with the Windows programs and runs it under
# Wine in a prefix of its own: Search over all books of 100,000 notes beside
# a plain upper-case-and-strstr loop over the same texts and beside the
# scan alone (the same walk and matching, no rows), in the same run, with the
# memory a result row costs.
#   scripts/bench-search.sh [NOTES_PER_BOOK [RUNS]]   (default 10000, 10 books; 3 runs)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh
qy_run_wine_bench search "$@"
