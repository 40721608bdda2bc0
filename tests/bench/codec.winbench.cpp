// The codec as shipped: the i686 build under Wine, against memcpy of the same
// size in the same run, on the book the native benchmark uses. Prints the
// medians of five runs as shares of memcpy; scripts/bench-codec.sh runs it.
#include "largebook.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

double Seconds()
{
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return double(now.QuadPart) / double(frequency.QuadPart);
}

// The median of five timed runs of work, each after prepare (not timed).
template <class Prepare, class Work> double MedianSeconds(Prepare&& prepare, Work&& work)
{
    std::vector<double> times;
    for (int run = 0; run < 5; run++) {
        prepare();
        double start = Seconds();
        work();
        times.push_back(Seconds() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main()
{
    const std::vector<uint8_t> stored = EncodeMemoryBook(LargeBook(), kKey);
    const size_t size = stored.size();
    std::vector<uint8_t> from(size, 0x5A), to(size), file(size), image(size);
    MemoryBookSource source(LargeBook());
    size_t entries = 0;

    double copy = MedianSeconds([] {}, [&] { memcpy(to.data(), from.data(), size); });
    double encode = MedianSeconds([] {}, [&] { EncodeLargeBook(source, file); });
    double decode = MedianSeconds([&] { memcpy(image.data(), stored.data(), size); },
                                  [&] { entries = DecodeLargeBook(image); });
    if (entries != LargeBook().entries.size() || file != stored) {
        fprintf(stderr, "the book does not encode or decode as it should\n");
        return 1;
    }
    const double gib = double(1u << 30);
    printf("i686 under Wine: memcpy %.2f GiB/s (median of 5)\n", double(size) / copy / gib);
    printf("encode %.2f GiB/s = %.0f%% of memcpy\n", double(size) / encode / gib,
           100 * copy / encode);
    printf("decode %.2f GiB/s = %.0f%% of memcpy\n", double(size) / decode / gib,
           100 * copy / decode);
    return 0;
}
