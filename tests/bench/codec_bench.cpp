// The codec against memcpy on a book with a 64 MB body: encoding (measure,
// write, count, scramble, table) and decoding (frame, unscramble, count,
// compare, body checks, entry walk). Read the results as ratios of
// bytes per second; scripts/bench-codec.sh prints them.
#include "books/bookcodec.h"
#include "../support/memorybook.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr size_t kBodySize = size_t(64) << 20;
constexpr size_t kNoteSize = 16000;
constexpr size_t kNotesPerSection = 64;

// Words of letters, frequent ones more often, with spaces and line breaks:
// note text much as people write it.
std::string Prose(std::mt19937& random, size_t size)
{
    static const char kLetters[] = "etaoinshrdlcumwfgypbvkjxqz";
    std::string text;
    while (text.size() < size) {
        size_t length = 1 + random() % 9;
        for (size_t i = 0; i < length; i++)
            text += kLetters[std::min(random() % 26, random() % 26)];
        text += random() % 12 == 0 ? "\r\n" : " ";
    }
    text.resize(size);
    return text;
}

const MemoryBook& LargeBook()
{
    static const MemoryBook book = [] {
        std::mt19937 random(64);
        MemoryBook large{"Large book", "Sections of long notes", {}};
        for (size_t body = 0; body < kBodySize;) {
            bool section = large.entries.size() % (kNotesPerSection + 1) == 0;
            MemoryEntry entry{section ? kEntrySection : kEntryNote,
                              "Entry " + std::to_string(large.entries.size()),
                              Prose(random, section ? 200 : kNoteSize), section ? 0u : 1u};
            body += kEntryFixedSize + entry.title.size() + entry.text.size() + 2;
            large.entries.push_back(std::move(entry));
        }
        return large;
    }();
    return book;
}

const PasswordKey kKey = MakePasswordKey("benchmark");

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

// As the saver does it, less the allocation, which is the platform's.
void Encode(benchmark::State& state)
{
    MemoryBookSource source(LargeBook());
    std::vector<uint8_t> file(EncodeMemoryBook(LargeBook(), kKey).size());
    for (auto _ : state) {
        size_t imageSize = MeasureImage(source);
        WriteImage(source, file.data(), true);
        uint32_t counts[256];
        SealImage(file.data(), imageSize, kKey, counts);
        WriteTableBlock(counts, file.data() + imageSize);
        PutUint32(file.data() + kTotalSizeOffset, static_cast<uint32_t>(file.size()));
        PutUint32(file.data() + kTableOffsetOffset, static_cast<uint32_t>(imageSize));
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
        BodyView body;
        if (!CheckFrame(image.data(), image.size()) ||
            !UnscrambleBody(image.data(), image.size(), kKey) ||
            !CheckBody(image.data(), image.size(), &body)) {
            state.SkipWithError("the book does not decode");
            break;
        }
        EntryWalk walk = BeginEntryWalk(image.data(), body.firstEntry);
        EntryView entry;
        size_t depth;
        entries = 0;
        while (NextEntry(&walk, &entry, &depth))
            entries++;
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
