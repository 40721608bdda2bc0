// Saving the selected note to a text file: exactly the note's bytes, no
// terminating zero. An existing file is replaced only once the new one is
// written whole, so a full drive never leaves a damaged file behind.
#include "books/books.h"
#include "editor/editor.h"
#include "platform/owners.h"
#include "platform/ui.h"

#include "editor/textsearch.h"

#include <string.h>

static const char ExportFilter[] = "Text files\0*.txt\0All files\0*.*\0";

static bool WriteAll(HANDLE file, const char* text, DWORD length)
{
    DWORD written = 0;
    return WriteFile(file, text, length, &written, nullptr) && written == length;
}

// The folder part of path with its backslash ("C:\\" stays the root, not
// the drive's current folder) into folder.
static void FolderOf(const char* path, char folder[MAX_PATH])
{
    lstrcpynA(folder, path, MAX_PATH);
    char* slash = strrchr(folder, '\\');
    if (slash)
        slash[1] = 0;
    else
        lstrcpyA(folder, ".");
}

enum ExportResult { ExportWritten, ExportCannotOpen, ExportShortWrite };

// The old bytes go and the new ones take their place in the same file: for a
// folder whose path leaves no room for a file name beside the old one.
static ExportResult RewriteInPlace(FileHandle& target, const char* text, DWORD length)
{
    if (SetFilePointer(target.Get(), 0, nullptr, FILE_BEGIN) != 0 || !SetEndOfFile(target.Get()))
        return ExportCannotOpen;
    return WriteAll(target.Get(), text, length) ? ExportWritten : ExportShortWrite;
}

// The new bytes go into a file of their own beside the old one, which then
// takes the old one's place; when they do not fit, the old file is untouched.
static ExportResult ReplaceExisting(FileHandle& target, const char* path, const char* text,
                                    DWORD length)
{
    char folder[MAX_PATH], beside[MAX_PATH];
    FolderOf(path, folder);
    if (!GetTempFileNameA(folder, "QY", 0, beside))
        return RewriteInPlace(target, text, length);
    FileHandle file(CreateFileA(beside, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    bool written = file.IsOpen() && WriteAll(file.Get(), text, length);
    file.Close();
    target.Close();
    if (!written) {
        DeleteFileA(beside);
        return ExportShortWrite;
    }
    // Not a matter of space: the old file could not be replaced.
    if (!MoveFileExA(beside, path, MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileA(beside);
        return ExportCannotOpen;
    }
    return ExportWritten;
}

// The target is opened first without truncating it: that is the test that
// it can be written at all, and it keeps others out while the new text is
// made. A file made here that the text did not fit into goes again.
static ExportResult WriteTextFile(const char* path, const char* text)
{
    FileHandle target(CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!target.IsOpen())
        return ExportCannotOpen;
    bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    DWORD length = static_cast<DWORD>(strlen(text));
    if (existed)
        return ReplaceExisting(target, path, text, length);
    bool written = WriteAll(target.Get(), text, length);
    if (target.Close() && written)
        return ExportWritten;
    DeleteFileA(path);
    return ExportShortWrite;
}

// The tests before the commit look at the stored record.
LRESULT SaveNoteToFile(HWND window, WPARAM, LPARAM)
{
    NodeRecord* record = ShownRecord();
    if (!record || record->kind != KIND_NOTE || !record->text)
        return 0;
    if (!CommitTextBox())
        return 0;
    char path[MAX_PATH];
    if (!ChooseSaveFile(window, ExportFilter, path, nullptr))
        return 0;
    if (HasBookExtension(path)) {
        ShowMessage(window, MB_ICONERROR, "Do not save to files with .QY-extension");
        return 0;
    }
    switch (WriteTextFile(path, record->text)) {
    case ExportWritten:
        ShowMessage(window, MB_ICONINFORMATION, "Note is saved to text file:\n%s", path);
        return 1;
    case ExportCannotOpen:
        ShowMessage(window, MB_ICONERROR, "Can't open file \"%s\" for writing.", path);
        return 0;
    default:
        ShowMessage(window, MB_ICONERROR, "Error saving to text file. Not enough drive space.");
        return 0;
    }
}
