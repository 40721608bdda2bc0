#!/usr/bin/env bash
# Runs the Wine test programs of the Windows build (scripts/build.sh windows)
# side by side, each through scripts/wine-test.sh in a copy of the template
# prefix (made here when missing), with a 120-second timeout. Their summary
# goes to build/windows/ctest.log, each program's results to
# build/windows/results/.
#   scripts/wine-tests.sh [CTEST_OPTIONS]
#
# Run as root (as CI does), the tests run as the unprivileged user qytest, so
# that a read-only file really refuses writes, and each program gets a full
# drive Q: of its own (a 1 MiB tmpfs); scripts/root-setup.sh sets up both.
# In CI (CI=true) a run without the test user, the full drives or the locale
# ja_JP.UTF-8 fails before any test, saying which is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh

wine_prefixes=
drives_mounted=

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

cleanup()
{
    qy_stop_wine
    sweep_wine_prefixes
    if [ -n "$drives_mounted" ]; then
        bash scripts/root-setup.sh unmount
    fi
}
trap cleanup EXIT

# Something the tests need that could not be set up here: in CI (CI=true) the
# run fails saying which; elsewhere the tests that need it skip, and
# scripts/skipped-tests.py lists them.
missing_setup()
{
    echo "wine tests: $1" >&2
    if [ "${CI:-}" = true ]; then
        echo "wine tests: a CI run needs it, so no test runs" >&2
        exit 1
    fi
}

# Wine takes code page 932 from this locale only.
if ! locale -a 2>/dev/null | grep -ix 'ja_JP\.utf-\?8' >/dev/null; then
    missing_setup "no locale ja_JP.UTF-8 (scripts/setup.sh generates it); the code page 932 tests skip"
fi

test_user=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
    test_user=$(bash scripts/root-setup.sh user)
    if [ "$test_user" = root ]; then
        missing_setup "no test user: as root the read-only and permission tests skip"
    else
        QY_AS=(setpriv --reuid="$test_user" --regid="$test_user" --init-groups
               env -u XDG_RUNTIME_DIR -u XAUTHORITY
               HOME="$QY_BUILD/wine/home-$test_user" USER="$test_user" LOGNAME="$test_user")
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
    mapfile -t programs < <("${QY_AS[@]}" ctest --test-dir build/windows -N |
                            sed -n 's/^ *Test *#[0-9]*: //p')
    drives_mounted=1
    if bash scripts/root-setup.sh mount "$test_user" "${programs[@]}"; then
        export QY_FULL_DRIVE=Q: QY_FULL_DRIVES=$QY_BUILD/full-drive
    else
        missing_setup "cannot mount a tmpfs here; no drive Q:, the disk-full tests skip"
    fi
else
    missing_setup "not root, so no tmpfs for a drive Q:; the disk-full tests skip"
fi

export QY_WINE_TEMPLATE=$template QY_WINE_PREFIXES=$wine_prefixes
echo "wine tests: as $test_user, each program in a copy of $template," \
     "full drive ${QY_FULL_DRIVE:-none}"
rm -rf "$QY_BUILD/windows/results"
"${QY_AS[@]}" mkdir -p "$QY_BUILD/windows/results"
GTEST_OUTPUT=xml:Z:$QY_BUILD/windows/results/ \
    "${QY_AS[@]}" ctest --test-dir build/windows --timeout 120 -j"$(nproc)" --output-on-failure \
    -O "$QY_BUILD/windows/ctest.log" "$@"
