// "STARTUP.DAT" beside the program: the books open at the last shut-down,
// reopened at the next start. Every failure here is silent.
#include "quillory.h"

#include "shell/startupline.h"

// A book already open is never opened twice; a book that cannot be loaded
// is simply not added (the loader is quiet).
static void OpenListedBook(const char* path, void*)
{
    if (IsBookOpen(path))
        return;
    LoadBookWithProgress(path, true);
}

bool LoadStartupList(void)
{
    FILE* list = fopen(ProgramFolderPath(STARTUP_FILE), "r");
    if (!list)
        return false;
    bool complete = ReadStartupLines(list, OpenListedBook, NULL);
    fclose(list);
    return complete;
}

// The list names the books in tree order. A list that could not be written
// whole is removed, so that the next start opens no book rather than part.
void WriteStartupList(void)
{
    char path[MAX_PATH];
    lstrcpynA(path, ProgramFolderPath(STARTUP_FILE), MAX_PATH);
    HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return;
    for (HTREEITEM book = NextItem(NULL, TVGN_ROOT); book; book = NextItem(book, TVGN_NEXT)) {
        const BookRecord* record = (const BookRecord*)ItemRecord(book);
        char line[MAX_PATH + 3];
        DWORD length = (DWORD)wsprintfA(line, "%s\r\n", record->filePath);
        DWORD written = 0;
        if (!WriteFile(file, line, length, &written, NULL) || written < length) {
            CloseHandle(file);
            DeleteFileA(path);
            return;
        }
    }
    CloseHandle(file);
}
