// What a save cut short (the program killed, the power gone) leaves, found
// when its book is opened: the new file beside the book that never took its
// place, and the copy of the previous version that a rewrite in place kept in
// the temporary folder. A book that loads takes both with it; for a book that
// is missing or damaged, the opening offers the kept copy.
#include "books/books.h"

#include "platform/owners.h"

// Empty, or starting as a book file does: what a save made under that name.
static bool MadeBySave(const char* path)
{
    FileHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    uint8_t start[4];
    DWORD read = 0;
    return file.IsOpen() && ReadFile(file.Get(), start, sizeof start, &read, nullptr) &&
           IsBookFileStart(start, read);
}

// A copy whose label names another book, or no book, is never taken for this one's.
bool FindKeptCopy(const char* path, char keptPath[MAX_PATH])
{
    LabelledFiles files;
    bool labelled;
    keptPath[0] = 0;
    if (!FindKeptFiles(path, &files, &labelled) || !labelled ||
        GetFileAttributesA(files.copy) == INVALID_FILE_ATTRIBUTES)
        return false;
    lstrcpyA(keptPath, files.copy);
    return true;
}

void RemoveKeptCopy(const char* path)
{
    LabelledFiles files;
    bool labelled;
    if (FindKeptFiles(path, &files, &labelled) && labelled)
        DeleteLabelledFiles(files);
}

void RemoveNewBookFile(const char* path)
{
    char newPath[MAX_PATH];
    if (NewBookFilePath(path, newPath, MAX_PATH) && MadeBySave(newPath))
        DeleteFileA(newPath);
}

void RemoveSaveLeftovers(const char* path)
{
    RemoveKeptCopy(path);
    RemoveNewBookFile(path);
}
