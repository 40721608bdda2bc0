#!/usr/bin/env bash
# Builds and runs the codec benchmarks, then prints how fast encoding and
# decoding a book with a 64 MB body go compared with memcpy of the same
# size, measured side by side in the same run: natively (optimised, without
# sanitizers), then the i686 build as shipped, under Wine.
#   scripts/bench-codec.sh [BUILD_DIR]     (default build/host)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-env.sh
build=${1:-build/host}
[ -f "$build/CMakeCache.txt" ] || cmake --preset host -B "$build" >/dev/null
cmake --build "$build" --target codec_bench -j"$(nproc)" >/dev/null
results=$(mktemp)
trap 'rm -f "$results"' EXIT
"$build/tests/bench/codec_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_out="$results" --benchmark_out_format=json
python3 - "$results" <<'PY'
import json, sys
rates = {}
for run in json.load(open(sys.argv[1]))["benchmarks"]:
    if run.get("aggregate_name") == "median":
        rates[run["run_name"]] = run["bytes_per_second"]
memcpy = rates["Memcpy/real_time"]
print(f"native: memcpy {memcpy / 2**30:.2f} GiB/s (median of 5)")
for name in ("Encode", "Decode"):
    rate = rates[name + "/real_time"]
    print(f"{name.lower()} {rate / 2**30:.2f} GiB/s = {rate / memcpy:.0%} of memcpy")
PY

rm -f "$results"
trap - EXIT
qy_run_wine_bench codec
