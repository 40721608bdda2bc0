#!/usr/bin/env bash
# Runs the native tests of the host build (scripts/build.sh host), the fuzz
# run of the book decoder included. Their summary goes to build/host/ctest.log,
# each program's results to build/host/results/.
#   scripts/host-tests.sh [CTEST_OPTIONS]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh

rm -rf "$QY_BUILD/host/results"
mkdir -p "$QY_BUILD/host/results"
GTEST_OUTPUT=xml:$QY_BUILD/host/results/ \
    exec ctest --test-dir build/host --timeout 300 -j"$(nproc)" --output-on-failure \
    -O "$QY_BUILD/host/ctest.log" "$@"
