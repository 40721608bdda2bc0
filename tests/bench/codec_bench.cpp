// The codec against memcpy on a book with a 64 MB body: encoding (measure,
// write, count, scramble, table) and decoding (frame, unscramble, count,
// compare, body checks, entry walk). Read the results as ratios of
// bytes per second; scripts/bench-codec.sh prints them.
#include "largebook.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

void Memcpy(benchmark::State& state)
{
    size_t size = EncodeMemoryBook(LargeBook(), kKey).size();
    std::vector<uint8_t> from(size, 0x5A), to(size);
    for (auto _ : state) {
        memcpy(to.data(), from.data(), size);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

void Encode(benchmark::State& state)
{
    MemoryBookSource source(LargeBook());
    std::vector<uint8_t> file(EncodeMemoryBook(LargeBook(), kKey).size());
    for (auto _ : state) {
        EncodeLargeBook(source, file);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}

void Decode(benchmark::State& state)
{
    const std::vector<uint8_t> stored = EncodeMemoryBook(LargeBook(), kKey);
    std::vector<uint8_t> image(stored.size());
    size_t entries = 0;
    for (auto _ : state) {
        state.PauseTiming();
        memcpy(image.data(), stored.data(), stored.size());
        state.ResumeTiming();
        entries = DecodeLargeBook(image);
        if (entries == 0) {
            state.SkipWithError("the book does not decode");
            break;
        }
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = double(entries);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stored.size()));
}

BENCHMARK(Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Encode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Decode)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
