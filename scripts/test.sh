#!/usr/bin/env bash
# Builds everything and runs every test: the platform-free code natively
# (clang, ASan and UBSan, the fuzz run), then the Windows programs, the
# distribution zip and the tests under Wine in a private display. Ends with
# the test runners' summary lines; exits non-zero when anything failed.
#   scripts/test.sh [CTEST_OPTIONS]     e.g. -R codec: only the tests it names
#
# Run as root (as CI does), the Wine tests run as the unprivileged user
# qytest, so that a read-only file really refuses writes; only the mount of
# the full drive Q: (a 1 MiB tmpfs) is done as root.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh

jobs=$(nproc)
failed=0
started=$SECONDS
phase_started=$SECONDS

phase()
{
    echo
    echo "== $1 (at $((SECONDS - started)) s)"
    phase_started=$SECONDS
}

phase_done()
{
    echo "== $1 took $((SECONDS - phase_started)) s"
}

phase "set-up"
bash scripts/setup.sh
phase_done "set-up"

# --- native tests -------------------------------------------------------------
phase "host build (clang)"
CC=clang CXX=clang++ cmake --preset host
cmake --build build/host -j"$jobs"
phase_done "host build"

phase "host tests"
host_log=$QY_BUILD/host/ctest.log
ctest --test-dir build/host --timeout 300 -j"$jobs" --output-on-failure -O "$host_log" "$@" ||
    failed=1
phase_done "host tests"

# --- Windows programs and the zip -----------------------------------------------
phase "windows build"
cmake --preset windows
cmake --build build/windows -j"$jobs"
cmake --build build/windows --target dist
zip_file=$QY_BUILD/windows/Quillory-1.0-win32.zip
if [ "$(python3 -m zipfile -l "$zip_file" | awk 'NR > 1 { print $1 }' | LC_ALL=C sort | xargs)" = "QY-HELP.EXE README.txt quillory.exe" ]; then
    echo "dist: $zip_file holds quillory.exe, QY-HELP.EXE and README.txt"
else
    echo "dist: $zip_file does not hold just quillory.exe, QY-HELP.EXE and README.txt" >&2
    failed=1
fi
phase_done "windows build"

# --- tests under Wine ---------------------------------------------------------------
phase "wine tests"
test_user=$(id -un)
drive=$QY_BUILD/full-drive
drive_mounted=
if [ "$(id -u)" -eq 0 ]; then
    test_user=qytest
    id -u "$test_user" >/dev/null 2>&1 ||
        useradd --system --user-group --no-create-home --shell /usr/sbin/nologin "$test_user"
    test_home=$QY_BUILD/wine/home-$test_user
    mkdir -p "$test_home" "$QY_BUILD/wine/test-$test_user"
    chown -R "$test_user:" "$test_home" "$QY_BUILD/wine/test-$test_user" "$QY_BUILD/windows"
    QY_AS=(setpriv --reuid="$test_user" --regid="$test_user" --init-groups
           env -u XDG_RUNTIME_DIR -u XAUTHORITY
           HOME="$test_home" USER="$test_user" LOGNAME="$test_user")
    if ! "${QY_AS[@]}" test -w "$QY_BUILD/windows" -a -w "$QY_BUILD/wine/test-$test_user"; then
        echo "wine tests: $test_user cannot reach $QY_BUILD; they run as root," \
             "and the read-only file tests skip" >&2
        test_user=root
        QY_AS=()
    fi
fi
qy_wine_env "$QY_BUILD/wine/test-$test_user"
mkdir -p "$WINEPREFIX"

cleanup()
{
    qy_stop_wine
    if [ -n "$drive_mounted" ]; then
        umount "$drive" 2>/dev/null || umount -l "$drive" 2>/dev/null || true
    fi
}
trap cleanup EXIT

unset DISPLAY
qy_start_display
qy_make_prefix

# The full drive Q:, for the disk-full tests.
unset QY_FULL_DRIVE
if [ "$(id -u)" -eq 0 ]; then
    mkdir -p "$drive"
    if mountpoint -q "$drive"; then
        umount "$drive"
    fi
    if mount -t tmpfs -o "size=1m,uid=$(id -u "$test_user"),mode=0777" tmpfs "$drive"; then
        drive_mounted=1
    else
        echo "wine tests: cannot mount a tmpfs here; no drive Q:, the disk-full tests skip" >&2
    fi
else
    echo "wine tests: not root, so no drive Q:; the disk-full tests skip"
fi
if [ -n "$drive_mounted" ]; then
    "${QY_AS[@]}" ln -sfn "$drive" "$WINEPREFIX/dosdevices/q:"
    export QY_FULL_DRIVE=Q:
else
    "${QY_AS[@]}" rm -f "$WINEPREFIX/dosdevices/q:"
fi

qy_warm_wine
echo "wine tests: as $test_user, prefix $WINEPREFIX, display $DISPLAY," \
     "full drive ${QY_FULL_DRIVE:-none}"
wine_log=$QY_BUILD/windows/ctest.log
"${QY_AS[@]}" ctest --test-dir build/windows --timeout 120 -j8 --output-on-failure \
    -O "$wine_log" "$@" || failed=1
cleanup
trap - EXIT
phase_done "wine tests"

# --- summary ------------------------------------------------------------------------
echo
echo "== all done in $((SECONDS - started)) s"
for log in "$host_log" "$wine_log"; do
    grep -E '^[0-9]+% tests passed|^No tests were found' "$log" || {
        echo "no test summary in $log"
        failed=1
    }
done
exit "$failed"
