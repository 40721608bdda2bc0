#!/usr/bin/env bash
# The README's run command as a newcomer meets it: scripts/run.sh, with no
# display, must build the guide viewer beside the organiser (F1 starts it
# from there) and show the main window. The viewer is removed first, so the
# run has to build it again.
#   scripts/run-test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh

guide=$QY_BUILD/windows/bin/QY-HELP.EXE
log=$QY_BUILD/run-test.log
rm -f "$guide"
if ! env -u DISPLAY bash scripts/run.sh >"$log" 2>&1; then
    cat "$log" >&2
    echo "run command: scripts/run.sh failed (its output is above)" >&2
    exit 1
fi
if [ ! -f "$guide" ]; then
    echo "run command: scripts/run.sh did not build $guide" >&2
    exit 1
fi
echo "run command: the organiser's window appeared, with QY-HELP.EXE built beside it"
