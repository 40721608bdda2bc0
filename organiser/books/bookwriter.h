// Encoding a book from any source and writing it to a path: shared by the
// saver and by Create new book, so both write the file the same way.
#pragma once

#include "quillory.h"

// Writes image (header and scrambled body, imageSize bytes) and the byte-count
// block to path, then patches totalSize and tableOffset into the header. A
// write that comes up short deletes the half-written file.
SaveResult WriteBookFile(const char* path, const uint8_t* image, DWORD imageSize,
                         const uint32_t counts[256]);

// Measures, allocates, fills and seals the image of source, then writes it.
template <class Source>
SaveResult EncodeBookFile(const char* path, const Source& source, const PasswordKey& key)
{
    size_t imageSize = MeasureImage(source);
    uint8_t* image = (uint8_t*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, imageSize);
    if (!image) {
        return NoMemory;
    }
    uint32_t counts[256];
    WriteImage(source, image, !KeyIsBlank(key));
    SealImage(image, imageSize, key, counts);
    SaveResult result = WriteBookFile(path, image, (DWORD)imageSize, counts);
    HeapFree(GetProcessHeap(), 0, image);
    return result;
}
