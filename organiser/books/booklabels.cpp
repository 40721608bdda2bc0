// Files named after a book's path, each with a label beside it that names
// the book: a name drawn from the path can be another path's too, so a file
// is taken for a book's only when its label says so, and a book whose names
// another book's label has taken moves on to the next ones.
#include "books/books.h"

#include "platform/owners.h"

#include <cstdlib>
#include <cstring>

// How many names after a path's own are tried when others' labels took them.
static const unsigned kLabelledAttempts = 16;
// The longest label: the path, the line end and the identity line.
static const DWORD kLabelLimit = MAX_PATH + 64;

static bool FileThere(const char* path)
{
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// Eight hexadecimal digits at text into *value.
static bool ParseHex8(const char* text, unsigned long* value)
{
    char digits[9];
    lstrcpynA(digits, text, sizeof digits);
    char* end = nullptr;
    *value = strtoul(digits, &end, 16);
    return strlen(digits) == 8 && end == digits + 8 && digits[0] != '-' && digits[0] != '+';
}

// "size time hash": decimal, then sixteen hexadecimal digits each, or "-"
// for a hash not known.
static bool ParseIdentity(const char* line, SourceIdentity* identity)
{
    char* end = nullptr;
    unsigned long size = strtoul(line, &end, 10);
    unsigned long high, low;
    if (end == line || *end != ' ' || !ParseHex8(end + 1, &high) || !ParseHex8(end + 9, &low) ||
        end[17] != ' ')
        return false;
    identity->size = size;
    identity->writeTime.dwHighDateTime = high;
    identity->writeTime.dwLowDateTime = low;
    const char* hash = end + 18;
    identity->hashKnown = strcmp(hash, "-") != 0;
    identity->hash = 0;
    if (!identity->hashKnown)
        return true;
    if (strlen(hash) != 16 || !ParseHex8(hash, &high) || !ParseHex8(hash + 8, &low))
        return false;
    identity->hash = (uint64_t)high << 32 | low;
    return true;
}

bool ReadBookLabel(const char* labelPath, BookLabel* label)
{
    *label = BookLabel();
    FileHandle file(CreateFileA(labelPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    char text[kLabelLimit + 1];
    DWORD read = 0;
    if (!file.IsOpen() || !ReadFile(file.Get(), text, kLabelLimit, &read, nullptr) || read == 0 ||
        read == kLabelLimit)
        return false;
    text[read] = 0;
    if (lstrlenA(text) != (int)read)
        return false;
    char* lineEnd = strstr(text, "\r\n");
    if (lineEnd) {
        *lineEnd = 0;
        if (!ParseIdentity(lineEnd + 2, &label->source))
            return false;
        label->hasSource = true;
    }
    if (!text[0] || strlen(text) >= MAX_PATH)
        return false;
    lstrcpyA(label->bookPath, text);
    return true;
}

bool LabelNamesBook(const char* labelPath, const char* bookPath)
{
    BookLabel label;
    return ReadBookLabel(labelPath, &label) && SamePathText(label.bookPath, bookPath);
}

static int FormatLabel(const BookLabel& label, char text[kLabelLimit])
{
    if (!label.hasSource)
        return wsprintfA(text, "%s", label.bookPath);
    char hash[20] = "-";
    if (label.source.hashKnown)
        wsprintfA(hash, "%08lX%08lX", (DWORD)(label.source.hash >> 32), (DWORD)label.source.hash);
    return wsprintfA(text, "%s\r\n%lu %08lX%08lX %s", label.bookPath, label.source.size,
                     label.source.writeTime.dwHighDateTime, label.source.writeTime.dwLowDateTime,
                     hash);
}

// Written as a book is: a new file, flushed, then one rename.
bool WriteBookLabel(const char* labelPath, const BookLabel& label)
{
    char newPath[MAX_PATH];
    if (!NewBookFilePath(labelPath, newPath, MAX_PATH))
        return false;
    DeleteFileA(newPath);
    char text[kLabelLimit];
    DWORD length = (DWORD)FormatLabel(label, text), written = 0;
    FileHandle file(CreateFileA(newPath, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    bool whole = file.IsOpen() && WriteFile(file.Get(), text, length, &written, nullptr) &&
                 written == length && FlushFileBuffers(file.Get());
    if (!file.Close() || !whole ||
        !MoveFileExA(newPath, labelPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(newPath);
        return false;
    }
    return true;
}

static void NameFiles(const char* folder, const char* bookPath, unsigned attempt,
                      const LabelScheme& scheme, LabelledFiles* files)
{
    char name[MAX_PATH];
    scheme.name(bookPath, attempt, scheme.copyExtension, name);
    wsprintfA(files->copy, "%s\\%s", folder, name);
    scheme.name(bookPath, attempt, scheme.labelExtension, name);
    wsprintfA(files->label, "%s\\%s", folder, name);
}

bool FindLabelledFiles(const char* folder, const char* bookPath, const LabelScheme& scheme,
                       LabelledFiles* files, bool* labelled)
{
    *labelled = false;
    bool free = false;
    LabelledFiles candidate;
    for (unsigned attempt = 0; attempt < kLabelledAttempts; attempt++) {
        NameFiles(folder, bookPath, attempt, scheme, &candidate);
        if (LabelNamesBook(candidate.label, bookPath)) {
            *files = candidate;
            *labelled = true;
            return true;
        }
        if (!free && !FileThere(candidate.label) && !FileThere(candidate.copy)) {
            *files = candidate;
            free = true;
        }
    }
    return free;
}

void DeleteWithNewFile(const char* path)
{
    DeleteFileA(path);
    char newPath[MAX_PATH];
    if (NewBookFilePath(path, newPath, MAX_PATH))
        DeleteFileA(newPath);
}

void DeleteLabelledFiles(const LabelledFiles& files)
{
    DeleteWithNewFile(files.copy);
    DeleteWithNewFile(files.label);
}
