#!/usr/bin/env bash
# Builds everything and runs every test: the format check, the platform-free
# code natively (clang, ASan and UBSan, the fuzz run) beside the Windows
# programs, the distribution zip and the tests under Wine, each Wine test
# program in a prefix and on a display of its own. Ends with the test
# runners' summary lines and every skipped test; exits non-zero when anything
# failed (in CI, CI=true, also when the fuzzer was not built).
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
host_pid=
drives=$QY_BUILD/full-drive # one full drive for each Wine test program
mounted_drives=()
wine_prefixes=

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

# Ends what a Wine test program killed on its timeout left behind: its
# display, its wine server and its prefix.
sweep_wine_prefixes()
{
    local prefix xvfb
    [ -n "$wine_prefixes" ] || return 0
    for prefix in "$wine_prefixes"/*/; do
        [ -d "$prefix" ] || continue
        if read -r xvfb <"$prefix/.quillory-xvfb" 2>/dev/null && [ -n "$xvfb" ]; then
            kill "$xvfb" 2>/dev/null || true
        fi
        WINEPREFIX=${prefix%/} qy_detached "${QY_AS[@]}" wineserver -k || true
        rm -rf "$prefix"
    done
}

cleanup_drives()
{
    local drive
    for drive in "${mounted_drives[@]}"; do
        umount "$drive" 2>/dev/null || umount -l "$drive" 2>/dev/null || true
    done
    mounted_drives=()
}

cleanup()
{
    if [ -n "$host_pid" ]; then
        kill -- "-$host_pid" 2>/dev/null || true
        wait "$host_pid" 2>/dev/null || true
    fi
    qy_stop_wine
    sweep_wine_prefixes
    cleanup_drives
}
trap cleanup EXIT

phase "set-up"
bash scripts/setup.sh
phase_done "set-up"

# --- source checks -----------------------------------------------------------------------
phase "source checks"
mapfile -t sources < <(find organiser tests qybook $([ -d guide ] && echo guide) \
                            \( -name '*.cpp' -o -name '*.h' \) | sort)
if clang-format --dry-run -Werror "${sources[@]}"; then
    echo "format: ${#sources[@]} files as .clang-format wants them"
else
    echo "format: the files above are off; clang-format -i FILE puts one right" >&2
    failed=1
fi
# Each organiser file that keeps state resets it with a Reset...State function
# its subsystem's header declares; the tests' reset must call every one.
for reset in $(grep -ohE '\bReset[A-Za-z]+State\b' organiser/*/*.h | sort -u); do
    if ! grep -q "\b$reset();" tests/support/harness.cpp; then
        echo "resets: ResetOrganiserState (tests/support/harness.cpp) does not call $reset" >&2
        failed=1
    fi
done
phase_done "source checks"

# --- native tests, in the background --------------------------------------------
phase "host build (clang)"
cmake --preset host
cmake --build build/host -j"$jobs"
phase_done "host build"

# The gtest programs write their results here, for the list of skipped tests.
results=(build/host/results build/windows/results)
rm -rf "${results[@]}"
mkdir -p "${results[@]}"

host_log=$QY_BUILD/host/ctest.log
host_out=$QY_BUILD/host/ctest.out
echo "host tests: started, beside the Windows build and the Wine tests"
# In a session of their own, so that a failed step ends them and their tests.
GTEST_OUTPUT=xml:$QY_BUILD/host/results/ \
    setsid ctest --test-dir build/host --timeout 300 -j"$jobs" --output-on-failure \
    -O "$host_log" "$@" >"$host_out" 2>&1 &
host_pid=$!

# --- Windows programs and the zip -----------------------------------------------
phase "windows build"
cmake --preset windows
cmake --build build/windows -j"$jobs"
cmake --build build/windows --target dist
zip_file=$QY_BUILD/windows/Quillory-1.0-win32.zip
if [ "$(python3 -m zipfile -l "$zip_file" | awk 'NR > 1 { print $1 }' | LC_ALL=C sort | xargs)" = "QY-HELP.EXE README.txt quillory.exe qybook.exe" ]; then
    echo "dist: $zip_file holds quillory.exe, QY-HELP.EXE, qybook.exe and README.txt"
else
    echo "dist: $zip_file does not hold just quillory.exe, QY-HELP.EXE, qybook.exe and README.txt" >&2
    failed=1
fi
phase_done "windows build"

# --- tests under Wine ---------------------------------------------------------------
phase "wine tests"
test_user=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
    test_user=qytest
    id -u "$test_user" >/dev/null 2>&1 ||
        useradd --system --user-group --no-create-home --shell /usr/sbin/nologin "$test_user"
    test_home=$QY_BUILD/wine/home-$test_user
    mkdir -p "$test_home" "$QY_BUILD/wine/template-$test_user" "$QY_BUILD/wine/tests-$test_user"
    chown -R "$test_user:" "$test_home" "$QY_BUILD/wine/template-$test_user" \
        "$QY_BUILD/wine/tests-$test_user" "$QY_BUILD/windows"
    QY_AS=(setpriv --reuid="$test_user" --regid="$test_user" --init-groups
           env -u XDG_RUNTIME_DIR -u XAUTHORITY
           HOME="$test_home" USER="$test_user" LOGNAME="$test_user")
    if ! "${QY_AS[@]}" test -w "$QY_BUILD/windows" -a -w "$QY_BUILD/wine/template-$test_user"; then
        echo "wine tests: $test_user cannot reach $QY_BUILD; they run as root," \
             "and the read-only file tests skip" >&2
        test_user=root
        QY_AS=()
    fi
fi
# Each test program runs in a copy of this template (scripts/wine-test.sh).
template=$QY_BUILD/wine/template-$test_user
wine_prefixes=$QY_BUILD/wine/tests-$test_user
"${QY_AS[@]}" mkdir -p "$template" "$wine_prefixes"
sweep_wine_prefixes
qy_wine_env "$template"
if [ ! -e "$template/.quillory-prefix-ready" ]; then
    unset DISPLAY
    qy_start_display
    qy_make_prefix
    qy_stop_wine
    # The copies share the Windows libraries with the template by hard links:
    # read-only, so no copy can change the template's.
    "${QY_AS[@]}" find "$template/drive_c/windows/system32" "$template/drive_c/windows/syswow64" \
        "$template/drive_c/windows/winsxs" -type f -perm /222 -exec chmod a-w {} +
fi

# The full drive Q:, for the disk-full tests: a 1 MiB tmpfs of its own for
# each Wine test program, since they run side by side and each fills it.
unset QY_FULL_DRIVE QY_FULL_DRIVES
"${QY_AS[@]}" rm -f "$template/dosdevices/q:"
if [ "$(id -u)" -eq 0 ]; then
    mountpoint -q "$drives" && umount "$drives"
    mkdir -p "$drives"
    drives_ready=1
    while read -r name; do
        mkdir -p "$drives/$name"
        if mountpoint -q "$drives/$name"; then
            umount "$drives/$name"
        fi
        if ! mount -t tmpfs -o "size=1m,uid=$(id -u "$test_user"),mode=0777" tmpfs \
            "$drives/$name"; then
            drives_ready=
            break
        fi
        mounted_drives+=("$drives/$name")
    done < <("${QY_AS[@]}" ctest --test-dir build/windows -N | sed -n 's/^ *Test *#[0-9]*: //p')
    if [ -n "$drives_ready" ]; then
        export QY_FULL_DRIVE=Q: QY_FULL_DRIVES=$drives
    else
        echo "wine tests: cannot mount a tmpfs here; no drive Q:, the disk-full tests skip" >&2
        cleanup_drives
    fi
else
    echo "wine tests: not root, so no drive Q:; the disk-full tests skip"
fi

export QY_WINE_TEMPLATE=$template QY_WINE_PREFIXES=$wine_prefixes
echo "wine tests: as $test_user, each program in a copy of $template," \
     "full drive ${QY_FULL_DRIVE:-none}"
wine_log=$QY_BUILD/windows/ctest.log
GTEST_OUTPUT=xml:Z:$QY_BUILD/windows/results/ \
    "${QY_AS[@]}" ctest --test-dir build/windows --timeout 120 -j"$jobs" --output-on-failure \
    -O "$wine_log" "$@" || failed=1
sweep_wine_prefixes
phase_done "wine tests"

phase "host tests (waiting for them)"
wait "$host_pid" || failed=1
host_pid=
cat "$host_out"
phase_done "host tests"

# --- summary ------------------------------------------------------------------------
echo
echo "== all done in $((SECONDS - started)) s"
for log in "$host_log" "$wine_log"; do
    grep -E '^[0-9]+% tests passed|^No tests were found' "$log" || {
        echo "no test summary in $log"
        failed=1
    }
done
python3 scripts/skipped-tests.py "${results[@]}"
if [ ! -x build/host/tests/fuzz/decode_fuzz ]; then
    echo "skipped: fuzz.decode and fuzz.salvage (the fuzzers were not built: the host build needs clang)"
    if [ "${CI:-}" = true ]; then
        failed=1
    fi
fi
exit "$failed"
