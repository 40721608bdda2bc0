#!/usr/bin/env bash
# Builds everything and runs every test: the source checks, the platform-free
# code natively (clang, ASan and UBSan, the fuzz run) beside the Windows
# programs, the distribution zip and the tests under Wine, each Wine test
# program in a prefix and on a display of its own. Ends with the test
# runners' summary lines and every skipped test; exits non-zero when anything
# failed or no test ran; in CI (CI=true) also when a test skipped that
# tests/allowed-skips.txt does not name, when a fuzzer was not built, or when
# the test user, the full drives or the locale ja_JP.UTF-8 cannot be set up.
#   scripts/test.sh [CTEST_OPTIONS]     e.g. -R codec: only the tests it names
#
# Each step is a script that also runs alone: scripts/source-checks.sh,
# scripts/build.sh host|windows, scripts/host-tests.sh, scripts/wine-tests.sh
# (which, run as root, has scripts/root-setup.sh make the test user and the
# full drives) and scripts/run-test.sh (the README's run command).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh

failed=0
started=$SECONDS
phase_started=$SECONDS
host_pid=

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

cleanup()
{
    if [ -n "$host_pid" ]; then
        kill -- "-$host_pid" 2>/dev/null || true
        wait "$host_pid" 2>/dev/null || true
    fi
}
trap cleanup EXIT

phase "set-up"
bash scripts/setup.sh
phase_done "set-up"

phase "source checks"
bash scripts/source-checks.sh || failed=1
phase_done "source checks"

phase "host build (clang)"
bash scripts/build.sh host
phase_done "host build"

host_log=$QY_BUILD/host/ctest.log
host_out=$QY_BUILD/host/ctest.out
wine_log=$QY_BUILD/windows/ctest.log
rm -f "$host_log" "$wine_log"
echo "host tests: started, beside the Windows build and the Wine tests"
# In a session of their own, so that a failed step ends them and their tests.
setsid bash scripts/host-tests.sh "$@" >"$host_out" 2>&1 &
host_pid=$!

phase "windows build"
bash scripts/build.sh windows
phase_done "windows build"

phase "wine tests"
bash scripts/wine-tests.sh "$@" || failed=1
phase_done "wine tests"

# The README's run command, in a whole run only: it builds the guide viewer
# again, which the Wine tests above have taken their copies of.
if [ $# -eq 0 ]; then
    phase "run command"
    bash scripts/run-test.sh || failed=1
    phase_done "run command"
fi

phase "host tests (waiting for them)"
wait "$host_pid" || failed=1
host_pid=
cat "$host_out"
phase_done "host tests"

# --- summary ------------------------------------------------------------------------
echo
echo "== all done in $((SECONDS - started)) s"
# A run in which no test ran passes nothing: with a filter (-R) at least one
# of the two test runs must find a test, without one each of them must.
ran=0
for log in "$host_log" "$wine_log"; do
    if grep -E '^[0-9]+% tests passed' "$log" 2>/dev/null; then
        ran=$((ran + 1))
    elif grep -q '^No tests were found' "$log" 2>/dev/null; then
        echo "no tests were found: $log"
        [ $# -gt 0 ] || failed=1
    else
        echo "no test summary in $log"
        failed=1
    fi
done
if [ "$ran" -eq 0 ]; then
    echo "no test ran"
    failed=1
fi
# Skips, judged in CI against tests/allowed-skips.txt.
python3 scripts/skipped-tests.py "$QY_BUILD/host/results" "$QY_BUILD/windows/results" || failed=1
for fuzzer in decode_fuzz salvage_fuzz; do
    if [ ! -x "build/host/tests/fuzz/$fuzzer" ]; then
        echo "skipped: fuzz.${fuzzer%_fuzz} ($fuzzer was not built: the host build needs clang)"
        if [ "${CI:-}" = true ]; then
            failed=1
        fi
    fi
done
exit "$failed"
