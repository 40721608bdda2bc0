// What the save benchmarks under Wine share: the clock, the median of a
// series, and the floor they are measured against, one bare write and flush
// of the same bytes to a new file.
#pragma once

#include "harness.h"

#include <algorithm>
#include <string>
#include <vector>

inline double Now()
{
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return (double)count.QuadPart / (double)frequency.QuadPart;
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline bool WriteBare(const std::string& path, const std::string& bytes)
{
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file.IsOpen() &&
           WriteFile(file.Get(), bytes.data(), (DWORD)bytes.size(), &written, nullptr) &&
           written == bytes.size() && FlushFileBuffers(file.Get()) && file.Close();
}
