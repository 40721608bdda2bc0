// Encoding a book from any source and writing it to a path: shared by the
// saver and by Create new book, so both write the file the same way.
#pragma once

#include "books/books.h"

#include <new>

// Completes the header of image (header and scrambled body, imageSize bytes)
// and writes it with the byte-count block to a new file beside path, which
// then takes path's place; the book file is untouched when that fails. Where
// no new file can be made there, path itself is rewritten, and a write that
// comes up short deletes it.
WriteOutcome WriteBookFile(const char* path, uint8_t* image, DWORD imageSize,
                           const uint32_t counts[256]);

// Measures, allocates, fills and seals the image of source, then writes it.
template <class Source>
WriteOutcome EncodeBookFile(const char* path, const Source& source, const PasswordKey& key)
{
    // The walks keep their stacks in vectors: a shortage of memory there is
    // reported like one for the image.
    size_t imageSize;
    try {
        imageSize = MeasureImage(source);
    } catch (const std::bad_alloc&) {
        return WriteOutcome{NoMemory, false};
    }
    uint8_t* image = (uint8_t*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, imageSize);
    if (!image) {
        return WriteOutcome{NoMemory, false};
    }
    try {
        WriteImage(source, image, !KeyIsBlank(key));
    } catch (const std::bad_alloc&) {
        HeapFree(GetProcessHeap(), 0, image);
        return WriteOutcome{NoMemory, false};
    }
    uint32_t counts[256];
    SealImage(image, imageSize, key, counts);
    WriteOutcome outcome = WriteBookFile(path, image, (DWORD)imageSize, counts);
    HeapFree(GetProcessHeap(), 0, image);
    return outcome;
}
