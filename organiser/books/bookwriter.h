// Encoding a book from any source and writing it to a path: shared by the
// saver, Create new book and the recovery copies, so all write the file the
// same way.
#pragma once

#include "books/books.h"

#include <new>
#include <string_view>

// The size of the plain image of source (header and body); false when
// memory for the walk ran out.
template <class Source> bool MeasureBookImage(const Source& source, size_t* imageSize)
{
    // The walks keep their stacks in vectors: a shortage of memory there is
    // reported like one for the image.
    try {
        *imageSize = MeasureImage(source);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Fills image (MeasureBookImage bytes; WriteImage writes every one of them)
// with the plain image of source; false when memory for the walk ran out.
template <class Source>
bool FillBookImage(const Source& source, const PasswordKey& key, uint8_t* image)
{
    try {
        WriteImage(source, image, !KeyIsBlank(key));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Measures, allocates and fills the plain image of source (header and body,
// the byte counts not yet taken) into *image, *imageSize bytes, which the
// caller frees (HeapFree); NoMemory, with nothing left, when it cannot.
template <class Source>
SaveResult BuildBookImage(const Source& source, const PasswordKey& key, uint8_t** image,
                          size_t* imageSize)
{
    *image = nullptr;
    if (!MeasureBookImage(source, imageSize))
        return NoMemory;
    uint8_t* built = (uint8_t*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, *imageSize);
    if (!built)
        return NoMemory;
    if (!FillBookImage(source, key, built)) {
        HeapFree(GetProcessHeap(), 0, built);
        return NoMemory;
    }
    *image = built;
    return Saved;
}

// Seals a plain image (header and body) with the key, completes its header
// and writes it with the byte-count block by the route: to a new file
// beside path, which then takes path's place, the file at path untouched
// when that fails; or to path itself, which a write that comes up short
// deletes. A taken new file's name is CannotCreate.
SaveResult SealAndWriteBookFile(const char* path, uint8_t* image, size_t imageSize,
                                const PasswordKey& key, BookFileRoute route);

// Measures, allocates, fills and seals the image of source, then writes it.
template <class Source>
SaveResult EncodeBookFile(const char* path, const Source& source, const PasswordKey& key,
                          BookFileRoute route)
{
    uint8_t* image;
    size_t imageSize;
    SaveResult built = BuildBookImage(source, key, &image, &imageSize);
    if (built != Saved) {
        return built;
    }
    SaveResult result = SealAndWriteBookFile(path, image, imageSize, key, route);
    HeapFree(GetProcessHeap(), 0, image);
    return result;
}

// The same by the route the path allows now, for a file that does not exist yet.
template <class Source>
SaveResult EncodeBookFile(const char* path, const Source& source, const PasswordKey& key)
{
    return EncodeBookFile(path, source, key, ChooseBookFileRoute(path));
}

// The book of one record, as the encoder walks it: titles, texts and kinds
// from the records, which stand as the items do, so the walk asks the
// control nothing. A pending record's text (an edit not yet stored) may
// stand in for the one it holds.
struct TreeBookSource {
    using Node = const NodeRecord*;
    const BookRecord* record;
    const NodeRecord* pending = nullptr;
    std::string_view pendingText;

    std::string_view Name() const
    {
        return record->place.title;
    }
    std::string_view Description() const
    {
        return Text(record);
    }
    Node FirstChild(Node parent) const
    {
        return FirstChildRecord(parent ? parent : record);
    }
    Node Next(Node node) const
    {
        return NextSiblingRecord(node);
    }
    std::string_view Title(Node node) const
    {
        return node->place.title;
    }
    std::string_view Text(Node node) const
    {
        if (node == pending)
            return pendingText;
        return node->text ? node->text : "";
    }
    int32_t Kind(Node node) const
    {
        return node->kind;
    }
};
