// Saving the selected note to a text file: exactly the note's bytes, no
// terminating zero, or the same text in UTF-8 when the user picks one of the
// UTF-8 file types. An existing file is replaced only once the new one is
// written whole, so a full drive never leaves a damaged file behind.
#include "books/books.h"
#include "editor/editor.h"
#include "platform/owners.h"
#include "platform/ui.h"
#include "settings/settings.h"

#include "editor/textsearch.h"

#include <string.h>

#include <new>
#include <string>

// The first two write the code page's bytes, the last two UTF-8.
static const char ExportFilter[] = "Text files\0*.txt\0All files\0*.*\0"
                                   "Text files (UTF-8)\0*.txt\0All files (UTF-8)\0*.*\0";
static const DWORD FirstUtf8Type = 3;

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
static ExportResult WriteTextFile(const char* path, const char* text, DWORD length)
{
    FileHandle target(CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!target.IsOpen())
        return ExportCannotOpen;
    bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    if (existed)
        return ReplaceExisting(target, path, text, length);
    bool written = WriteAll(target.Get(), text, length);
    if (target.Close() && written)
        return ExportWritten;
    DeleteFileA(path);
    return ExportShortWrite;
}

// The code page's text in UTF-8; false without memory for it.
static bool InUtf8(const char* text, std::string* utf8)
{
    try {
        int units = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
        std::wstring wide(static_cast<size_t>(units > 0 ? units : 1), L'\0');
        MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], units);
        int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
        utf8->assign(static_cast<size_t>(bytes > 0 ? bytes : 1), '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, &(*utf8)[0], bytes, nullptr, nullptr);
        utf8->resize(strlen(utf8->c_str()));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// UTF-8 is offered first for a note that came in from a UTF-8 file, else
// the encoding the last save chose.
static DWORD OfferedType(const NodeRecord* record)
{
    return record->fromUtf8File || LoadFlagSetting(SAVE_UTF8_SETTING) ? FirstUtf8Type : 1;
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
    DWORD type = OfferedType(record);
    if (!ChooseSaveFileOfType(window, ExportFilter, path, &type))
        return 0;
    bool utf8 = type >= FirstUtf8Type;
    SaveFlagSetting(SAVE_UTF8_SETTING, utf8);
    if (HasBookExtension(path)) {
        ShowMessage(window, MB_ICONERROR, "Do not save to files with .QY-extension");
        return 0;
    }
    std::string converted;
    if (utf8 && !InUtf8(record->text, &converted)) {
        ShowMessage(window, MB_OK, "Not enough memory to save the note in UTF-8.");
        return 0;
    }
    const char* bytes = utf8 ? converted.c_str() : record->text;
    switch (WriteTextFile(path, bytes, static_cast<DWORD>(strlen(bytes)))) {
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
