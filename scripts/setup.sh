#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Quillory
# need. Installs only what is missing: when everything is there it only checks.
set -euo pipefail

packages=(
    g++-mingw-w64-i686          # the 32-bit Windows cross compilers and windres
    wine wine32:i386 wine64     # runs the programs and their tests
    fonts-wine                  # Marlett, or caption buttons draw as letters
    fonts-liberation            # Courier New's and Arial's metrics, for the screenshots
    xvfb x11-utils              # a private display, and xdpyinfo to probe one
    imagemagick xdotool         # screenshots, and finding the program's window
    googletest libgtest-dev     # GoogleTest sources (Windows) and library (host)
    libcli11-dev                # qybook's command line (header-only, both builds)
    nlohmann-json3-dev          # qybook's JSON (header-only, both builds)
    libbenchmark-dev            # the codec benchmarks
    clang libclang-rt-14-dev    # the host build with sanitizers and the fuzzer
    clang-format                # the format check of the test run
    locales                     # the locale ja_JP.UTF-8, for the test under code page 932
    cmake make                  # the build
    zip                         # the distribution zip
    python3                     # checks the zip's contents
    util-linux passwd           # mount, setpriv, useradd for the test user
)

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive

installed()
{
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

# Wine takes the ANSI code page from the locale, and only from one glibc has:
# the test under code page 932 runs in ja_JP.UTF-8 (and skips without it,
# which fails a CI run, CI=true).
make_locale()
{
    if locale -a 2>/dev/null | grep -ix 'ja_JP\.utf-\?8' >/dev/null; then
        return 0
    fi
    echo "setup: generating the locale ja_JP.UTF-8"
    if ! "${as_root[@]}" localedef -i ja_JP -f UTF-8 ja_JP.UTF-8; then
        echo "setup: cannot generate the locale ja_JP.UTF-8; the code page 932 tests skip" >&2
        [ "${CI:-}" != true ] || exit 1
    fi
}

missing=()
for package in "${packages[@]}"; do
    installed "$package" || missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ]; then
    echo "setup: all ${#packages[@]} packages are installed"
    make_locale
    exit 0
fi

echo "setup: installing ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${as_root[@]}" dpkg --add-architecture i386
fi
"${as_root[@]}" apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q "${missing[@]}" </dev/null
make_locale
