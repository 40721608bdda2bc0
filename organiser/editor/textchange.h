// The one replacement that turns a text into another: how much of the start
// and of the end the two texts share. Platform-free.
#pragma once

#include <cstddef>

// start + end never exceeds the shorter length, so the replaced part of
// before runs from start to beforeLength - end, and its replacement is the
// same stretch of after.
template <typename Char>
void SharedEnds(const Char* before, size_t beforeLength, const Char* after, size_t afterLength,
                size_t* start, size_t* end)
{
    size_t shorter = beforeLength < afterLength ? beforeLength : afterLength;
    size_t head = 0;
    while (head < shorter && before[head] == after[head])
        ++head;
    size_t tail = 0;
    while (tail < shorter - head &&
           before[beforeLength - 1 - tail] == after[afterLength - 1 - tail])
        ++tail;
    *start = head;
    *end = tail;
}
