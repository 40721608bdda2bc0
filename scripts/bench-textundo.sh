#!/usr/bin/env bash
# Builds and runs the text box history benchmark under Wine and prints its
# table: a key in a note of 32,766 bytes with the undo history recording
# and with it quiet, taking turns in one run, and the recording alone.
#   scripts/bench-textundo.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh
qy_run_wine_bench textundo
