// The names of the files a save makes besides the book.
#include "books/savenames.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

// Derives the names from the book's path alone and keeps no state, so a later run gets the same
// names for the same path. The new file adds an extension to the path; the kept and recovery
// copies share one hash of it, moved on by the attempt number.
bool NewBookFilePath(const char* bookPath, char* newPath, size_t capacity)
{
    size_t length = strlen(bookPath);
    // The sizeof counts the terminator: 7 characters and 1, so with a capacity of 260 a path of
    // 252 characters still fits.
    if (length + sizeof NewBookFileExtension > capacity) {
        newPath[0] = 0;
        return false;
    }
    memcpy(newPath, bookPath, length);
    memcpy(newPath + length, NewBookFileExtension, sizeof NewBookFileExtension);
    return true;
}

// FNV-1a over the path with ASCII letters upper-cased.
static uint32_t PathHash(const char* bookPath)
{
    uint32_t hash = 2166136261u;
    for (const unsigned char* at = reinterpret_cast<const unsigned char*>(bookPath); *at; at++) {
        unsigned char c = *at >= 'a' && *at <= 'z' ? static_cast<unsigned char>(*at - 32) : *at;
        hash = (hash ^ c) * 16777619u;
    }
    return hash;
}

void KeptCopyFileName(const char* bookPath, unsigned attempt, const char* extension,
                      char name[kKeptCopyNameSize])
{
    // The sum wraps at 32 bits, so FFFFFFFF plus 1 gives 00000000, still eight digits.
    snprintf(name, kKeptCopyNameSize, "QY%08X%s",
             static_cast<unsigned>(PathHash(bookPath) + attempt), extension);
}

void RecoveryFileName(const char* bookPath, unsigned attempt, const char* extension,
                      char name[kRecoveryNameSize])
{
    snprintf(name, kRecoveryNameSize, "QYR%08X%s",
             static_cast<unsigned>(PathHash(bookPath) + attempt), extension);
}
