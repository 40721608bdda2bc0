#!/usr/bin/env bash
# Builds one of the two presets.
#   scripts/build.sh host      the platform-free code and its tests, natively (clang, ASan, UBSan),
#                              and beside them the optimised qybook, build/host/release/qybook
#   scripts/build.sh windows   the Windows programs, their tests under Wine and the zip a
#                              Windows user gets, whose contents it checks
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh

preset=${1:?"scripts/build.sh host|windows"}
cmake --preset "$preset"
cmake --build "build/$preset" -j"$(nproc)"
[ "$preset" = windows ] || exit 0

cmake --build build/windows --target dist
zip_file=$QY_BUILD/windows/Quillory-1.0-win32.zip
if [ "$(python3 -m zipfile -l "$zip_file" | awk 'NR > 1 { print $1 }' | LC_ALL=C sort | xargs)" = "QY-HELP.EXE README.txt quillory.exe qybook.exe" ]; then
    echo "dist: $zip_file holds quillory.exe, QY-HELP.EXE, qybook.exe and README.txt"
else
    echo "dist: $zip_file does not hold just quillory.exe, QY-HELP.EXE, qybook.exe and README.txt" >&2
    exit 1
fi
