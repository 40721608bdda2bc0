// Loading a text file into the selected note: the file's bytes go into
// TextBox unchanged, and the note takes them at the next commit.
#include "books/books.h"
#include "editor/editor.h"
#include "platform/owners.h"
#include "platform/ui.h"
#include "tree/tree.h"

#include "editor/textsearch.h"

#include <stdlib.h>

static const char ImportFilter[] = "Text Files(*.txt)\0*.txt\0All Files(*.*)\0*.*\0";

#define REPLACE_WARNING                                                                            \
    "Existing text of note\nwill be replaced with text from file you've selected."

int ReadTextFile(const char* path)
{
    FileHandle file(CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file.IsOpen()) {
        // The Open dialog offers only files that are there: this one is held
        // by another program or may not be read.
        ShowMessage(Editor().owner, MB_ICONERROR, "Can't open file:\n%s", path);
        return 0;
    }
    DWORD size = GetFileSize(file.Get(), nullptr);
    if (size > NOTE_LIMIT) {
        ShowMessage(Editor().owner, MB_ICONWARNING,
                    "You cannot load file which size is more than 32 Kb!");
        return 0;
    }
    if (size == 0) {
        ShowMessage(Editor().owner, MB_ICONWARNING, "File you are loading is empty.");
        return 0;
    }
    unsigned char* block = static_cast<unsigned char*>(calloc(size + 1, 1));
    if (!block) {
        file.Close();
        ShowMessage(Editor().owner, MB_OK, "File: %s\n\nNot enough memory to load this file.",
                    path);
        return 0;
    }
    DWORD read = 0;
    if (!ReadFile(file.Get(), block, size, &read, nullptr) || read != size) {
        ShowMessage(Editor().owner, MB_ICONERROR, "Error occurred while reading file!");
        file.Close();
        free(block);
        return 0;
    }
    file.Close();
    if (FirstNonTextByte(block, size) != size) {
        ShowMessage(Editor().owner, MB_ICONWARNING, "You are loading non-text file!");
        free(block);
        return 0;
    }
    SetWindowTextA(Editor().textBox, reinterpret_cast<char*>(block));
    free(block);
    SendMessageA(Editor().textBox, EM_SETMODIFY, TRUE, 0);
    return 1;
}

// The text goes into whatever item is selected: the menus offer the command
// for a note only.
LRESULT LoadNoteFromFile(HWND window, WPARAM, LPARAM)
{
    HTREEITEM item = SelectedItem();
    if (!item)
        return 0;
    char path[MAX_PATH];
    if (!ChooseOpenFile(window, ImportFilter, path, nullptr))
        return 0;
    if (MessageBoxA(window, REPLACE_WARNING, APP_CAPTION, MB_OKCANCEL | MB_ICONWARNING) == IDOK &&
        ReadTextFile(path))
        MarkBookModified(item);
    SetFocus(Editor().textBox);
    return 0;
}
