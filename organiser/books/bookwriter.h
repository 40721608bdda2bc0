// Encoding a book from any source and writing it to a path: shared by the
// saver and by Create new book, so both write the file the same way.
#pragma once

#include "books/books.h"

#include <new>

// Completes the header of image (header and scrambled body, imageSize bytes)
// and writes it with the byte-count block by the route: to a new file beside
// path, which then takes path's place, the book file untouched when that
// fails; or to path itself, which a write that comes up short deletes. A
// taken new file's name is CannotCreate.
SaveResult WriteBookFile(const char* path, uint8_t* image, DWORD imageSize,
                         const uint32_t counts[256], BookFileRoute route);

// Measures, allocates, fills and seals the image of source, then writes it.
template <class Source>
SaveResult EncodeBookFile(const char* path, const Source& source, const PasswordKey& key,
                          BookFileRoute route)
{
    // The walks keep their stacks in vectors: a shortage of memory there is
    // reported like one for the image.
    size_t imageSize;
    try {
        imageSize = MeasureImage(source);
    } catch (const std::bad_alloc&) {
        return NoMemory;
    }
    uint8_t* image = (uint8_t*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, imageSize);
    if (!image) {
        return NoMemory;
    }
    try {
        WriteImage(source, image, !KeyIsBlank(key));
    } catch (const std::bad_alloc&) {
        HeapFree(GetProcessHeap(), 0, image);
        return NoMemory;
    }
    uint32_t counts[256];
    SealImage(image, imageSize, key, counts);
    SaveResult result = WriteBookFile(path, image, (DWORD)imageSize, counts, route);
    HeapFree(GetProcessHeap(), 0, image);
    return result;
}

// The same by the route the path allows now, for a file that does not exist yet.
template <class Source>
SaveResult EncodeBookFile(const char* path, const Source& source, const PasswordKey& key)
{
    return EncodeBookFile(path, source, key, ChooseBookFileRoute(path));
}
