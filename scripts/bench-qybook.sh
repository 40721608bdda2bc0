#!/usr/bin/env bash
# qybook on a 100 MB book: check, export --format json and salvage of the
# same book with a damaged middle, each beside reading the file once
# (cat > /dev/null) in the same run, as medians of RUNS runs with the file
# in the page cache. Beside them too, dd reading the file into one fresh
# buffer of its size, as qybook (and the organiser) must. Then the import of
# a folder of 2,000 UTF-8 notes that finds each file's encoding, beside the
# same import told by --utf8 that every file is UTF-8. Natively (the
# release build, build/host/release/qybook: optimised, without sanitizers), then
# qybook.exe as shipped, under Wine (beside a run of qybook.exe --version,
# what starting it costs there).
#   scripts/bench-qybook.sh [RUNS]     (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh
runs=${1:-5}
[ -f "$QY_BUILD/host/CMakeCache.txt" ] || cmake --preset host >/dev/null
cmake --build "$QY_BUILD/host" --target qybook_release -j"$(nproc)" >/dev/null
native=$QY_BUILD/host/release/qybook
work=$QY_BUILD/bench-qybook
mkdir -p "$work"

# The book: sections of 64 notes of about 16 KB of word-like text each,
# made with qybook import from a JSON document.
if [ ! -f "$work/large.qy" ]; then
    python3 - "$work/large.json" <<'PY'
import json, random, sys
random.seed(100)
letters = "etaoinshrdlcumwfgypbvkjxqz"
words = []
for _ in range(200000):
    words.append("".join(letters[min(random.randrange(26), random.randrange(26))]
                         for _ in range(1 + random.randrange(9))))
pool = " ".join(words).replace(" t", "\r\nt")
items, size, section = [], 0, None
while size < 100 * 2**20:
    if len(items) == 0 or len(section["items"]) == 64:
        section = {"kind": "section", "title": f"Section {len(items)}", "description": "", "items": []}
        items.append(section)
    at = random.randrange(len(pool) - 16000)
    text = pool[at:at + 16000]
    section["items"].append({"kind": "note", "title": f"Note {size}", "text": text})
    size += len(text) + 40
json.dump({"qybook": 1, "codePage": "windows-1252", "name": "Large book",
           "description": "Sections of long notes", "items": items}, open(sys.argv[1], "w"))
PY
    "$native" import "$work/large.json" --to "$work/large.qy"
    rm -f "$work/large.json"
fi
# The same book with 64 KB in its middle overwritten.
python3 - "$work/large.qy" "$work/damaged.qy" <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
middle = len(data) // 2
data[middle:middle + 65536] = bytes(range(256)) * 256
open(sys.argv[2], "wb").write(data)
PY

# Median of runs timings of a command, in seconds.
median()
{
    python3 - "$runs" "$@" <<'PY'
import statistics, subprocess, sys, time
runs, command = int(sys.argv[1]), sys.argv[2:]
times = []
for _ in range(runs):
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    times.append(time.perf_counter() - start)
print(f"{statistics.median(times):.4f}")
PY
}

report()
{
    local name=$1 base=$2 time=$3 goal=$4
    python3 -c "
t, b = $time, $base
print(f'  {\"$name\":<26} {t * 1000:8.1f} ms  {t / b:5.1f} x cat$goal')"
}

bench()
{
    local label=$1 prefix=$2
    shift 2
    local qybook=("$@")
    cat "$work/large.qy" "$work/damaged.qy" >/dev/null
    local cat_time read_time check_time export_time salvage_time
    cat_time=$(median cat "$work/large.qy")
    read_time=$(median dd if="$work/large.qy" of=/dev/null bs=128M)
    check_time=$(median "${qybook[@]}" check "$prefix$work/large.qy")
    export_time=$(median "${qybook[@]}" export "$prefix$work/large.qy" --format json --to "$prefix$work/large.json" --force)
    salvage_time=$(median "${qybook[@]}" salvage "$prefix$work/damaged.qy" --to "$prefix$work/salvaged.qy" --force)
    echo "$label, $(stat -c %s "$work/large.qy") bytes, medians of $runs:"
    report "cat > /dev/null" "$cat_time" "$cat_time" ""
    report "dd bs=128M (one buffer)" "$cat_time" "$read_time" ""
    report "check" "$cat_time" "$check_time" " (goal 3)"
    report "export --format json" "$cat_time" "$export_time" " (goal 6)"
    report "salvage, damaged middle" "$cat_time" "$salvage_time" ""
}

# The folder: 2,000 notes of about 8 KB of German-like UTF-8 text, each
# with a few characters outside ASCII.
if [ ! -d "$work/utf8" ]; then
    python3 - "$work/utf8" <<'PY'
import os, random, sys
random.seed(35)
os.makedirs(sys.argv[1])
words = ["über", "Straße", "Größe", "schön", "Käse", "und", "der", "die", "das", "nicht",
         "Garten", "Haus", "Buch", "grün", "müssen", "Bücher", "Wörter", "wir", "mit", "für"]
for n in range(2000):
    text = " ".join(random.choice(words) for _ in range(1300))
    with open(os.path.join(sys.argv[1], f"Seite {n}.md"), "w", encoding="utf-8", newline="\n") as f:
        f.write(text.replace(" und ", "\nund "))
PY
fi

detection()
{
    local label=$1 prefix=$2
    shift 2
    local qybook=("$@")
    local told found
    told=$(median "${qybook[@]}" import "$prefix$work/utf8" --to "$prefix$work/utf8.qy" --force --utf8)
    found=$(median "${qybook[@]}" import "$prefix$work/utf8" --to "$prefix$work/utf8.qy" --force)
    echo "$label, import of 2,000 UTF-8 files, medians of $runs:"
    python3 -c "
t, f = $told, $found
print(f'  {\"--utf8\":<26} {t * 1000:8.1f} ms')
print(f'  {\"encoding found per file\":<26} {f * 1000:8.1f} ms  {f / t:5.2f} x --utf8 (goal 1.2)')"
}

bench "native" "" "$native"
detection "native" "" "$native"
"$native" salvage "$work/damaged.qy" --to "$work/salvaged.qy" --force | sed 's/^/  /' || true

cmake --preset windows >/dev/null
cmake --build "$QY_BUILD/windows" --target qybook -j"$(nproc)" >/dev/null
qy_wine_env "$QY_BUILD/wine/bench-$(id -un)"
mkdir -p "$WINEPREFIX"
trap qy_stop_wine EXIT
unset DISPLAY
qy_start_display
qy_make_prefix
qy_warm_wine
echo "under Wine: starting qybook.exe (--version) takes" \
     "$(python3 -c "print(f'{$(median wine "$QY_BUILD/windows/bin/qybook.exe" --version) * 1000:.1f}')") ms"
bench "qybook.exe under Wine" "Z:" wine "$QY_BUILD/windows/bin/qybook.exe"
detection "qybook.exe under Wine" "Z:" wine "$QY_BUILD/windows/bin/qybook.exe"
