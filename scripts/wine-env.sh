# shellcheck shell=bash disable=SC2034  # QY_BUILD and QY_AS are for the scripts that source this
# Sourced by run.sh and test.sh: a private Wine prefix under the build folder,
# a display for it, and starting and stopping Wine around the programs.
#
# Every Wine command runs through QY_AS, a command prefix that is empty for
# the current user and runs the command as another user otherwise (test.sh
# sets it when the tests run as the unprivileged test user).

QY_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
QY_BUILD=$QY_ROOT/build
QY_AS=()
QY_XVFB_PID=

# Runs a command with its standard streams detached. Wine's background
# processes (wineserver, services.exe, explorer.exe) inherit whatever streams
# the first Wine command has, and a pipe held by them never closes.
qy_detached()
{
    "$@" </dev/null >/dev/null 2>&1
}

# The environment every Wine command of the project runs in: the prefix,
# quiet Wine, no .NET or Gecko installers, and code page 1252 on any machine.
# Wine takes the ANSI code page from the locale: QY_WINE_LOCALE names another
# one for a test program that needs it (ja_JP.UTF-8 gives code page 932).
qy_wine_env()
{
    export WINEPREFIX=$1
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml="
    export LC_ALL=${QY_WINE_LOCALE:-C}
}

qy_display_works()
{
    xdpyinfo -display "$1" >/dev/null 2>&1
}

# True when display :$1 answers and its lock file names the Xvfb that
# qy_start_display started: a server started at the same moment for the same
# number by someone else answers too, but holds the lock.
qy_display_is_ours()
{
    local holder
    { read -r holder <"/tmp/.X$1-lock"; } 2>/dev/null || return 1
    [ "$holder" = "$QY_XVFB_PID" ] && qy_display_works ":$1"
}

# Keeps DISPLAY when it names a working display; otherwise starts a private
# Xvfb on the first free display from :100 on and exports DISPLAY for it.
qy_start_display()
{
    if [ -n "${DISPLAY:-}" ] && qy_display_works "$DISPLAY"; then
        return 0
    fi
    local number tries
    for ((number = 100; number < 200; number++)); do
        if [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ]; then
            continue
        fi
        Xvfb ":$number" -screen 0 1280x800x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
        QY_XVFB_PID=$!
        for ((tries = 0; tries < 100; tries++)); do
            if qy_display_is_ours "$number"; then
                export DISPLAY=:$number
                return 0
            fi
            kill -0 "$QY_XVFB_PID" 2>/dev/null || break
            sleep 0.1
        done
        # Another server took this number first, or this one died or never
        # answered: try the next number.
        kill "$QY_XVFB_PID" 2>/dev/null || true
        wait "$QY_XVFB_PID" 2>/dev/null || true
        QY_XVFB_PID=
    done
    echo "wine-env: no free display for Xvfb between :100 and :199" >&2
    return 1
}

# Creates the prefix once: the Windows folders and registry, Wine's fonts,
# the Explorer virtual desktop "Default" of 1280x800 (without it windows on
# Xvfb have no caption and do not maximize) and no crash debugger. The prefix
# folder must exist and belong to the user QY_AS runs as.
qy_make_prefix()
{
    local ready=$WINEPREFIX/.quillory-prefix-ready
    [ -e "$ready" ] && return 0
    echo "wine-env: creating the Wine prefix $WINEPREFIX"
    qy_detached "${QY_AS[@]}" wineboot -i
    # Debian's Wine looks for its own fonts (Marlett for the caption buttons,
    # Tahoma, MS Sans Serif) in a folder that does not exist; from the
    # prefix's Fonts folder it loads them.
    "${QY_AS[@]}" cp -n /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
    qy_detached "${QY_AS[@]}" wine reg add 'HKCU\Software\Wine\Explorer' \
        /v Desktop /t REG_SZ /d Default /f
    qy_detached "${QY_AS[@]}" wine reg add 'HKCU\Software\Wine\Explorer\Desktops' \
        /v Default /t REG_SZ /d 1280x800 /f
    # A crashing program ends at once instead of waiting for winedbg, which
    # takes minutes over a large static program and outlives the test timeout.
    local aedebug
    for aedebug in 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
                   'HKLM\Software\Wow6432Node\Microsoft\Windows NT\CurrentVersion\AeDebug'; do
        qy_detached "${QY_AS[@]}" wine reg add "$aedebug" /v Debugger /t REG_SZ /d '' /f
    done
    # Ends the server, which writes the registry to the prefix's files.
    qy_detached "${QY_AS[@]}" wineserver -k
    qy_detached "${QY_AS[@]}" wineserver -w
    qy_detached "${QY_AS[@]}" touch "$ready"
}

# Starts the wine server, the Windows services and the virtual desktop before
# the programs run, so that none of them is started by (and holds the output
# of) a program or a test runner.
qy_warm_wine()
{
    qy_detached "${QY_AS[@]}" wineserver -p
    qy_detached "${QY_AS[@]}" wine wineboot
    (qy_detached "${QY_AS[@]}" wine explorer /desktop=Default,1280x800 &)
}

# Ends every Wine process of the prefix (the server writes the registry as it
# goes) and the Xvfb that qy_start_display started, if any.
qy_stop_wine()
{
    qy_detached "${QY_AS[@]}" wineserver -k || true
    qy_detached "${QY_AS[@]}" wineserver -w || true
    if [ -n "$QY_XVFB_PID" ]; then
        kill "$QY_XVFB_PID" 2>/dev/null || true
        wait "$QY_XVFB_PID" 2>/dev/null || true
        QY_XVFB_PID=
    fi
}

# Builds the Wine benchmark program tests/bench/NAME.winbench.cpp and runs it
# with ARGS in a prefix and display of its own, then prints what it printed.
# Its output goes through a file: Wine's background processes would hold a
# pipe open.
#   qy_run_wine_bench NAME [ARGS...]
qy_run_wine_bench()
{
    local name=$1 status=0
    shift
    cmake --preset windows >/dev/null # also picks up new benchmark files
    cmake --build "$QY_BUILD/windows" --target "bench_$name" -j"$(nproc)" >/dev/null
    qy_wine_env "$QY_BUILD/wine/bench-$(id -un)"
    mkdir -p "$WINEPREFIX"
    QY_BENCH_OUTPUT=$(mktemp)
    trap 'rm -f "$QY_BENCH_OUTPUT"; qy_stop_wine' EXIT
    unset DISPLAY
    qy_start_display
    qy_make_prefix
    qy_warm_wine
    wine "$QY_BUILD/windows/bench/bench_$name.exe" "$@" </dev/null >"$QY_BENCH_OUTPUT" 2>&1 ||
        status=$?
    tr -d '\r' <"$QY_BENCH_OUTPUT"
    return "$status"
}
