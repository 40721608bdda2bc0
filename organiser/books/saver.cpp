// Writing one open book, its tree read from its records, into a file.
#include "books/bookwriter.h"

#include "platform/owners.h"

SaveResult SaveBook(const BookRecord& book, const char* path, BookFileRoute route)
{
    TreeBookSource source;
    source.record = &book;
    return EncodeBookFile(path, source, book.passwordKey, route);
}

SaveResult SaveBook(const BookRecord& book, const char* path)
{
    return SaveBook(book, path, ChooseBookFileRoute(path));
}

// The new file is made and at once removed: whether it can be made at all
// decides the route before anything is copied or written.
BookFileRoute ChooseBookFileRoute(const char* path)
{
    char newPath[MAX_PATH];
    if (!NewBookFilePath(path, newPath, MAX_PATH))
        return RouteInPlace;
    FileHandle file(CreateFileA(newPath, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) {
        DWORD error = GetLastError();
        return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? RouteTaken
                                                                           : RouteInPlace;
    }
    file.Close();
    DeleteFileA(newPath);
    return RouteBeside;
}

static bool WriteAll(HANDLE file, const void* data, DWORD length)
{
    DWORD written = 0;
    return WriteFile(file, data, length, &written, nullptr) && written == length;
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

// Writes the file at path, made anew (CREATE_NEW) or emptied; a write that
// comes up short deletes it.
static SaveResult WriteFileAt(const char* path, DWORD disposition, const uint8_t* image,
                              DWORD imageSize, const uint8_t block[kTableBlockSize])
{
    FileHandle file(CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen())
        return CannotCreate;
    bool written = WriteWholeBook(file.Get(), image, imageSize, block);
    if (!file.Close() || !written) {
        DeleteFileA(path);
        return WriteFailed;
    }
    return Saved;
}

// In place, an existing book is emptied and rewritten (its caller has put a
// copy of it in safety first); a missing one is made anew.
static SaveResult WriteInPlace(const char* path, const uint8_t* image, DWORD imageSize,
                               const uint8_t block[kTableBlockSize])
{
    DWORD disposition =
        GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES ? TRUNCATE_EXISTING : CREATE_NEW;
    return WriteFileAt(path, disposition, image, imageSize, block);
}

static SaveResult WriteBeside(const char* path, const uint8_t* image, DWORD imageSize,
                              const uint8_t block[kTableBlockSize])
{
    char newPath[MAX_PATH];
    if (!NewBookFilePath(path, newPath, MAX_PATH))
        return CannotCreate;
    SaveResult result = WriteFileAt(newPath, CREATE_NEW, image, imageSize, block);
    if (result == Saved && !PutInPlace(newPath, path)) {
        DeleteFileA(newPath);
        return CannotCreate;
    }
    return result;
}

static SaveResult WriteBookFile(const char* path, uint8_t* image, DWORD imageSize,
                                const uint32_t counts[256], BookFileRoute route)
{
    uint8_t block[kTableBlockSize];
    WriteTableBlock(counts, block);
    PutUint32(image + kTotalSizeOffset, imageSize + kTableBlockSize);
    PutUint32(image + kTableOffsetOffset, imageSize);
    switch (route) {
    case RouteBeside:
        return WriteBeside(path, image, imageSize, block);
    case RouteInPlace:
        return WriteInPlace(path, image, imageSize, block);
    default:
        return CannotCreate;
    }
}

SaveResult SealAndWriteBookFile(const char* path, uint8_t* image, size_t imageSize,
                                const PasswordKey& key, BookFileRoute route)
{
    uint32_t counts[256];
    SealImage(image, imageSize, key, counts);
    return WriteBookFile(path, image, (DWORD)imageSize, counts, route);
}
