#!/usr/bin/env bash
# Takes the screenshots in docs/ from the real program under Wine: the window
# of a first start, with no book open; a book with sections, notes and the
# information panel; a note in "Green on Black" with the "&Notes" menu open;
# and the "&Books" menu with its recent books.
#   scripts/screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh
bash scripts/setup.sh
cmake --preset windows >/dev/null
cmake --build build/windows -j"$(nproc)" --target quillory

work=$QY_BUILD/screens
rm -rf "$work"
mkdir -p "$work/app"
c++ -std=c++17 -O1 -Iorganiser -Itests/support scripts/demobook.cpp \
    organiser/books/bookcodec.portable.cpp -o "$work/demobook"
cp "$QY_BUILD/windows/bin/quillory.exe" "$work/app/"

qy_wine_env "$QY_BUILD/wine/screens"
mkdir -p "$WINEPREFIX"
trap qy_stop_wine EXIT
unset DISPLAY
qy_start_display
qy_make_prefix
qy_warm_wine
# The book lives where a user would keep it, so no build path shows.
mkdir -p "$WINEPREFIX/drive_c/Books"
"$work/demobook" "$WINEPREFIX/drive_c/Books/Travel.QY"
# The prefix has no Courier New or Arial; fonts of the same metrics stand in.
fonts='HKCU\Software\Wine\Fonts\Replacements'
qy_detached wine reg add "$fonts" /v "Courier New" /t REG_SZ /d "Liberation Mono" /f
qy_detached wine reg add "$fonts" /v "Arial" /t REG_SZ /d "Liberation Sans" /f

settings='HKCU\Software\Vaskor\Quillory 1.0'
set_value() { qy_detached wine reg add "$settings" /v "$1" /t REG_SZ /d "$2" /f; }

# Starts the organiser with a colour scheme and a divider, waits for its window.
start()
{
    set_value lfHeight -13; set_value lfWidth 0; set_value lfWeight 400
    set_value lfItalic 0; set_value lfCharSet 1; set_value lfFaceName "Courier New"
    set_value ColorScheme "$1"; set_value xDivider "$2"
    (cd "$work/app" && wine quillory.exe </dev/null >/dev/null 2>&1 &)
    wait_for_window '^Quillory$'
    sleep 2
}

# Waits up to 30 s for a window with that name; ends the script when none comes.
wait_for_window()
{
    local tries
    for ((tries = 0; tries < 300; tries++)); do
        xdotool search --name "$1" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "screenshots: no window named $1 within 30 s" >&2
    exit 1
}

stop()
{
    xdotool key alt+F4
    sleep 1
    qy_detached wineserver -k || true
    qy_warm_wine
}

# A first start: no start-up list, so no book.
start 151 240
import -display "$DISPLAY" -window root docs/empty-window.png
stop

printf 'C:\\Books\\Travel.QY\r\n' >"$work/app/STARTUP.DAT"
start 151 240
# Open both sections, then select the book again for its information panel.
xdotool key Down Right Down Down Down Down Right Home
sleep 0.5
import -display "$DISPLAY" -window root docs/screenshot.png
stop

# The divider leaves the note's text clear of the open menu; the recent books
# are the ones the "Books" menu lists.
set_value RecentBook1 'C:\Books\Travel.QY'
set_value RecentBook2 'C:\Books\Recipes.QY'
set_value RecentBook3 'C:\Books\Work\Plans 2004.QY'
start 152 400
xdotool key Down Down Down
sleep 0.5
xdotool key F6
sleep 0.3
xdotool key alt+n
sleep 1
# The menu opens on "Add new", greyed for a note: show an item that works.
xdotool key Down Down Down
sleep 0.5
import -display "$DISPLAY" -window root docs/green-on-black-notes-menu.png
xdotool key Escape Escape
sleep 0.3
xdotool key alt+b
sleep 1
import -display "$DISPLAY" -window root docs/books-menu-recent.png
xdotool key Escape Escape
stop
echo "screenshots: docs/empty-window.png docs/screenshot.png docs/green-on-black-notes-menu.png"
echo "screenshots: docs/books-menu-recent.png"

# --- the user's guide viewer, on the topic "Work with notes" -------------------------
cmake --build build/windows -j"$(nproc)" --target qy_help
cp "$QY_BUILD/windows/bin/QY-HELP.EXE" "$work/app/"
(cd "$work/app" && wine QY-HELP.EXE </dev/null >/dev/null 2>&1 &)
xdotool search --sync --name "^User's guide to Quillory\$" >/dev/null
sleep 2
# The first key can reach the list before it has the focus: Home costs nothing.
xdotool key Home
sleep 0.3
xdotool key Down Down Down Down Down Down
sleep 2 # the list may take a while to follow the keys on a busy machine
import -display "$DISPLAY" -window root docs/guide.png
xdotool key alt+F4
sleep 1
echo "screenshots: docs/guide.png"
