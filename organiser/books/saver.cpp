// Writing one open book, its tree read from its records, into a file.
#include "books/bookwriter.h"

#include "platform/owners.h"

#include <string.h>
#include <string_view>

// The book of one record, as the encoder walks it: titles, texts and kinds
// from the records, which stand as the items do, so the walk asks the
// control nothing.
struct TreeBookSource {
    using Node = const NodeRecord*;
    const BookRecord* record;

    std::string_view Name() const
    {
        return record->place.title;
    }
    std::string_view Description() const
    {
        return record->text ? record->text : "";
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
        return node->text ? node->text : "";
    }
    int32_t Kind(Node node) const
    {
        return node->kind;
    }
};

WriteOutcome SaveBook(const BookRecord& book, const char* path)
{
    TreeBookSource source;
    source.record = &book;
    return EncodeBookFile(path, source, book.passwordKey);
}

static bool WriteAll(HANDLE file, const void* data, DWORD length)
{
    DWORD written = 0;
    return WriteFile(file, data, length, &written, NULL) && written == length;
}

// The whole file in two writes, the header already complete, then one flush:
// nothing is patched afterwards, so a file cut short anywhere fails the
// loader's frame check instead of passing it with a wrong body.
static bool WriteWholeBook(HANDLE file, const uint8_t* image, DWORD imageSize,
                           const uint8_t block[kTableBlockSize])
{
    return WriteAll(file, image, imageSize) && WriteAll(file, block, kTableBlockSize) &&
           FlushFileBuffers(file);
}

static bool NewFileName(const char* path, char newPath[MAX_PATH])
{
    size_t length = strlen(path);
    if (length + sizeof NewBookFileExtension > MAX_PATH) {
        newPath[0] = 0;
        return false;
    }
    memcpy(newPath, path, length);
    memcpy(newPath + length, NewBookFileExtension, sizeof NewBookFileExtension);
    return true;
}

// The new file takes the book's place in one rename, so the book file is at
// every moment the old version or the new one. The rename makes the new
// file the book, so it first takes over the old file's hidden, system and
// archive marks.
static bool PutInPlace(const char* newPath, const char* path)
{
    DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        attributes &= FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
        SetFileAttributesA(newPath, attributes ? attributes : FILE_ATTRIBUTE_NORMAL);
    }
    return MoveFileExA(newPath, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// Where no new file can be made beside the book, the book itself is
// emptied and rewritten; its caller has put a copy of it in safety first.
static WriteOutcome WriteInPlace(const char* path, const uint8_t* image, DWORD imageSize,
                                 const uint8_t block[kTableBlockSize])
{
    FileHandle file(CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, NULL));
    if (!file.IsOpen()) {
        return WriteOutcome{CannotCreate, false};
    }
    bool written = WriteWholeBook(file.Get(), image, imageSize, block);
    if (!file.Close() || !written) {
        DeleteFileA(path);
        return WriteOutcome{WriteFailed, true};
    }
    return WriteOutcome{Saved, true};
}

WriteOutcome WriteBookFile(const char* path, uint8_t* image, DWORD imageSize,
                           const uint32_t counts[256])
{
    uint8_t block[kTableBlockSize];
    WriteTableBlock(counts, block);
    PutUint32(image + kTotalSizeOffset, imageSize + kTableBlockSize);
    PutUint32(image + kTableOffsetOffset, imageSize);
    char newPath[MAX_PATH];
    FileHandle file(NewFileName(path, newPath)
                        ? CreateFileA(newPath, GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, NULL)
                        : INVALID_HANDLE_VALUE);
    if (!file.IsOpen()) {
        WriteOutcome outcome = WriteInPlace(path, image, imageSize, block);
        if (outcome.result == Saved && newPath[0]) {
            DeleteFileA(newPath); // what an interrupted save may have left
        }
        return outcome;
    }
    bool written = WriteWholeBook(file.Get(), image, imageSize, block);
    if (!file.Close() || !written) {
        DeleteFileA(newPath);
        return WriteOutcome{WriteFailed, false};
    }
    if (!PutInPlace(newPath, path)) {
        DeleteFileA(newPath);
        return WriteOutcome{CannotCreate, false};
    }
    return WriteOutcome{Saved, false};
}
