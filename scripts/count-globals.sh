#!/usr/bin/env bash
# Lists the organiser's mutable globals, one a line, and counts them: the
# variables at namespace scope (static or not) that are neither const nor
# constexpr, as ctags finds them, and the static locals.
#   scripts/count-globals.sh [ROOT]     ROOT holds organiser/ (default: here)
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
{
    ctags -x --kinds-c++=v --language-force=c++ --extras=-q \
        organiser/*/*.cpp organiser/*/*.h organiser/*/*.inl 2>/dev/null |
        grep -vE '\b(const|constexpr)\b' | awk '{ print $4 ": " $1 }'
    grep -nE '^\s+static [^(]*[;=]' organiser/*/*.cpp organiser/*/*.h | grep -v const |
        sed -E 's/^([^:]+):[0-9]+:.*static [^ ]+ \**([A-Za-z_]+).*/\1: \2 (static local)/' || true
} | sort | tee /dev/stderr | wc -l
