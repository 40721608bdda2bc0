#!/usr/bin/env bash
# Builds Quillory and runs it under Wine. With a working X display (DISPLAY)
# the program runs there until it is closed. Without one it runs in a private
# Xvfb: the script waits for the main window, saves a screenshot to
# build/screenshot.png and ends the program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset windows
programs=(quillory)
# The list is read whole first: under pipefail, grep -q ending at the first
# match would leave the build tool writing to a closed pipe (SIGPIPE), and
# the pipeline would fail although the guide is there.
targets=$(cmake --build build/windows --target help)
if grep -qw qy_help <<<"$targets"; then
    programs+=(qy_help)
fi
cmake --build build/windows -j"$(nproc)" --target "${programs[@]}"

source scripts/wine-env.sh
qy_wine_env "$QY_BUILD/wine/run-$(id -un)"
mkdir -p "$WINEPREFIX"

exe=$QY_BUILD/windows/bin/quillory.exe
screenshot=$QY_BUILD/screenshot.png

if [ -n "${DISPLAY:-}" ] && qy_display_works "$DISPLAY"; then
    trap qy_stop_wine EXIT
    qy_make_prefix
    qy_warm_wine
    echo "run: Quillory runs on $DISPLAY; close its window to end."
    status=0
    qy_detached wine "$exe" || status=$?
    exit "$status"
fi

unset DISPLAY
trap qy_stop_wine EXIT
qy_start_display
qy_make_prefix
qy_warm_wine
echo "run: no working X display; Quillory runs in a private Xvfb on $DISPLAY."
(qy_detached wine "$exe" &)

# The main window: a visible window of quillory.exe whose caption begins
# with "Quillory".
main_window()
{
    local window
    for window in $(xdotool search --onlyvisible --classname '^quillory\.exe$' 2>/dev/null); do
        if xdotool getwindowname "$window" 2>/dev/null | grep -q '^Quillory'; then
            echo "$window"
            return 0
        fi
    done
    return 1
}

window=
for ((tries = 0; tries < 300; tries++)); do
    window=$(main_window) && break
    sleep 0.1
done
# Lets the window finish painting its controls.
sleep 1
import -display "$DISPLAY" -window root "$screenshot"
if [ -z "$window" ]; then
    echo "run: Quillory's window did not appear within 30 s; the screen is in $screenshot" >&2
    exit 1
fi
echo "run: Quillory's window appeared; screenshot saved to $screenshot"
echo "run: ending Quillory."
