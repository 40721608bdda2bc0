// What a save cut short (the program killed, the power gone) leaves, found
// when its book is opened: the new file beside the book that never took its
// place, and the copy of the previous version that a rewrite in place kept in
// the temporary folder. A book that loads takes both with it; a book that is
// missing or damaged gets its kept copy offered.
#include "quillory.h"

static const char OfferText[] =
    "File: %s\n\nA save of this book did not end. Its previous version was kept in the "
    "file:\n%s\n\nPut the previous version back?";

static char KeptPath[MAX_PATH];
static char NewPath[MAX_PATH];

// Empty, or starting as a book file does: what a save made under that name.
static bool MadeBySave(const char* path)
{
    FileHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, NULL));
    uint8_t start[4];
    DWORD read = 0;
    return file.IsOpen() && ReadFile(file.Get(), start, sizeof start, &read, NULL) &&
           IsBookFileStart(start, read);
}

bool PutKeptCopyBack(const char* path)
{
    if (!KeptCopyPath(path, KeptPath) || GetFileAttributesA(KeptPath) == INVALID_FILE_ATTRIBUTES ||
        ShowMessage(MainWindow, MB_YESNO | MB_ICONWARNING, OfferText, path, KeptPath) != IDYES)
        return false;
    if (!RestoreTempCopy(KeptPath, path)) {
        ShowMessage(MainWindow, MB_ICONWARNING, KeptCopyText, KeptPath);
        return false;
    }
    DeleteFileA(KeptPath);
    return true;
}

void RemoveSaveLeftovers(const char* path)
{
    if (KeptCopyPath(path, KeptPath))
        DeleteFileA(KeptPath);
    if (NewBookFilePath(path, NewPath, MAX_PATH) && MadeBySave(NewPath))
        DeleteFileA(NewPath);
}
