#!/usr/bin/env bash
# Runs one Wine test program as ctest calls it, alone: in a Wine prefix of its
# own (and so its own wine server and registry), copied from the template
# prefix test.sh prepared, on a display of its own with Wine warmed up first.
# The copy, the server and the display go again when the program ends.
#   scripts/wine-test.sh NAME PROGRAM [ARGUMENTS]
# QY_WINE_TEMPLATE names the template, QY_WINE_PREFIXES the folder of the
# copies (each NAME one folder); test.sh sets both, and without them they are
# build/wine/template-USER and build/wine/tests-USER of the running user.
set -euo pipefail
source "$(dirname "$0")/wine-env.sh"

name=$1
shift
template=${QY_WINE_TEMPLATE:-$QY_BUILD/wine/template-$(id -un)}
prefixes=${QY_WINE_PREFIXES:-$QY_BUILD/wine/tests-$(id -un)}
if [ ! -e "$template/.quillory-prefix-ready" ]; then
    echo "wine-test: no template prefix $template; scripts/test.sh makes it" >&2
    exit 1
fi
prefix=$prefixes/$name

cleanup()
{
    qy_stop_wine
    rm -rf "$prefix"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

# The Windows libraries (read-only in the template) are hard links; the rest,
# the registry included, is copied.
libraries=(drive_c/windows/system32 drive_c/windows/syswow64 drive_c/windows/winsxs)
rm -rf "$prefix"
mkdir -p "$prefix"
tar -C "$template" "${libraries[@]/#/--exclude=./}" -cf - . | tar -C "$prefix" -xf -
for folder in "${libraries[@]}"; do
    cp -al "$template/$folder" "$prefix/$folder"
done
# The program's own full drive, when test.sh mounted one for it.
if [ -n "${QY_FULL_DRIVES:-}" ] && mountpoint -q "$QY_FULL_DRIVES/$name"; then
    ln -sfn "$QY_FULL_DRIVES/$name" "$prefix/dosdevices/q:"
else
    unset QY_FULL_DRIVE
fi
qy_wine_env "$prefix"
unset DISPLAY
qy_start_display
# test.sh ends what a program killed on its timeout leaves behind.
echo "$QY_XVFB_PID" >"$prefix/.quillory-xvfb"
qy_warm_wine

status=0
wine "$@" </dev/null || status=$?
exit "$status"
