// "STARTUP.DAT" beside the program: the books open at the last shut-down,
// reopened at the next start. Every failure here is silent.
#include "books/books.h"
#include "settings/settings.h"
#include "shell/shell.h"
#include "tree/tree.h"

#include "platform/owners.h"
#include "shell/startupline.h"

#include <new>
#include <string>
#include <vector>

// Only a book whose drive is there and whose file is not is gone for good.
static bool BookFileIsGone(const char* path)
{
    if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES)
        return false;
    DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
        return false;
    const char root[] = {path[0], ':', '\\', 0};
    return GetFileAttributesA(root) != INVALID_FILE_ATTRIBUTES;
}

// A path listed twice is kept once, compared as IsBookOpen compares paths.
static size_t KeptIndex(const char* path)
{
    for (size_t i = 0; i < Main().unopenedBooks.size(); i++)
        if (SamePathText(Main().unopenedBooks[i].c_str(), path))
            return i;
    return Main().unopenedBooks.size();
}

static void KeepUnopenedBook(const char* path)
{
    if (KeptIndex(path) < Main().unopenedBooks.size() || BookFileIsGone(path))
        return;
    try {
        Main().unopenedBooks.push_back(path);
    } catch (const std::bad_alloc&) {
        // Without memory the book is only left out of the next list.
    }
}

// A kept book the user has since opened goes by the open books' rules again:
// closed on purpose, it is not listed.
void ForgetUnopenedBook(const char* path)
{
    size_t index = KeptIndex(path);
    if (index < Main().unopenedBooks.size())
        Main().unopenedBooks.erase(Main().unopenedBooks.begin() + index);
}

// A book already open is never opened twice; a book that cannot be loaded
// is simply not added (the loader is quiet).
static void OpenListedBook(const char* path, void*)
{
    if (IsBookOpen(path))
        return;
    if (!LoadBookWithProgress(path, true))
        KeepUnopenedBook(path);
}

// Read as bytes: in text mode a Ctrl-Z would end the list there.
bool LoadStartupList(void)
{
    Main().unopenedBooks.clear();
    FILE* list = fopen(ProgramFolderPath(STARTUP_FILE).c_str(), "rb");
    if (!list)
        return false;
    bool complete = ReadStartupLines(list, OpenListedBook, nullptr);
    fclose(list);
    return complete;
}

static bool WriteListLine(HANDLE file, const char* path)
{
    char line[MAX_PATH + 3];
    DWORD length = (DWORD)wsprintfA(line, "%s\r\n", path);
    DWORD written = 0;
    return WriteFile(file, line, length, &written, nullptr) && written == length;
}

static bool WriteListLines(HANDLE file)
{
    for (NodeRecord* book = FirstBookRecord(); book; book = NextSiblingRecord(book))
        if (!WriteListLine(file, AsBook(book)->filePath))
            return false;
    for (const std::string& path : Main().unopenedBooks)
        if (!IsBookOpen(path.c_str()) && !WriteListLine(file, path.c_str()))
            return false;
    return true;
}

// The open books in tree order, then the listed ones that could not be
// opened. A list that could not be written whole is removed, so that the
// next start opens no book rather than part.
void WriteStartupList(void)
{
    std::string path = ProgramFolderPath(STARTUP_FILE);
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen())
        return;
    if (!WriteListLines(file.Get())) {
        file.Close();
        DeleteFileA(path.c_str());
    }
}
