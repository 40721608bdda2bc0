// Loading a text file into the selected note: the file's bytes go into
// TextBox, and the note takes them at the next commit. A UTF-8 file is
// brought into the user's code page first, and every line break comes in as
// the CR LF pair TextBox uses.
#include "books/books.h"
#include "editor/editor.h"
#include "platform/owners.h"
#include "platform/ui.h"

#include "editor/lineends.h"
#include "editor/textsearch.h"
#include "editor/utf8text.h"

#include <stdlib.h>
#include <string.h>

static const char ImportFilter[] = "Text Files(*.txt)\0*.txt\0All Files(*.*)\0*.*\0";

static const char TooBigWarning[] = "You cannot load file which size is more than 32 Kb!";

#define REPLACE_WARNING                                                                            \
    "Existing text of note\nwill be replaced with text from file you've selected."

// WC_NO_BEST_FIT_CHARS: a character the code page lacks is not turned into
// a look-alike (a for ā) but reported.
static size_t EncodeInCodePage(uint32_t character, unsigned char out[2])
{
    wchar_t units[2];
    int count = 1;
    if (character < 0x10000) {
        units[0] = static_cast<wchar_t>(character);
    } else {
        character -= 0x10000;
        units[0] = static_cast<wchar_t>(0xD800 + (character >> 10));
        units[1] = static_cast<wchar_t>(0xDC00 + (character & 0x3FF));
        count = 2;
    }
    char bytes[8];
    BOOL usedDefault = FALSE;
    int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, units, count, bytes,
                                     sizeof bytes, nullptr, &usedDefault);
    if (length <= 0 || length > 2 || usedDefault)
        return 0;
    memcpy(out, bytes, static_cast<size_t>(length));
    return static_cast<size_t>(length);
}

// A UTF-8 file's text in the code page, in its own block and ending in a
// zero; the mark is dropped. With UTF-8 as the code page there is nothing
// to convert.
static void ConvertUtf8Text(unsigned char* block, DWORD size)
{
    size_t markLength = 0;
    Editor().importUtf8 = IsUtf8Text(block, size, &markLength);
    if (GetACP() == CP_UTF8 || !Editor().importUtf8)
        return;
    size_t length = Utf8ToCodePage(block + markLength, size - markLength, EncodeInCodePage, block,
                                   &Editor().importReplaced);
    block[length] = 0;
}

static void ShowNoMemory(const char* path)
{
    ShowMessage(Editor().owner, MB_OK, "File: %s\n\nNot enough memory to load this file.", path);
}

// The zero-ended text with CR LF breaks in a block of its own, the block
// freed; the block itself when its breaks are pairs already. NULL, the
// block freed, after the message when the text would not fit a note or no
// memory is left.
static unsigned char* WithCrLfLines(unsigned char* block, const char* path)
{
    size_t length = strlen(reinterpret_cast<char*>(block));
    size_t lines = WithCrLfBreaks(block, length, nullptr);
    if (lines == length)
        return block;
    unsigned char* converted =
        lines <= NOTE_LIMIT ? static_cast<unsigned char*>(calloc(lines + 1, 1)) : nullptr;
    if (converted)
        WithCrLfBreaks(block, length, converted);
    else if (lines > NOTE_LIMIT)
        ShowMessage(Editor().owner, MB_ICONWARNING, TooBigWarning);
    else
        ShowNoMemory(path);
    free(block);
    return converted;
}

int ReadTextFile(const char* path)
{
    Editor().importReplaced = 0;
    Editor().importUtf8 = false;
    FileHandle file(CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file.IsOpen()) {
        // The Open dialog offers only files that are there: this one is held
        // by another program or may not be read.
        ShowMessage(Editor().owner, MB_ICONERROR, "Can't open file:\n%s", path);
        return 0;
    }
    DWORD size = GetFileSize(file.Get(), nullptr);
    if (size > NOTE_LIMIT) {
        ShowMessage(Editor().owner, MB_ICONWARNING, TooBigWarning);
        return 0;
    }
    if (size == 0) {
        ShowMessage(Editor().owner, MB_ICONWARNING, "File you are loading is empty.");
        return 0;
    }
    unsigned char* block = static_cast<unsigned char*>(calloc(size + 1, 1));
    if (!block) {
        file.Close();
        ShowNoMemory(path);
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
    ConvertUtf8Text(block, size);
    if (!block[0]) { // a UTF-8 mark and nothing after it
        ShowMessage(Editor().owner, MB_ICONWARNING, "File you are loading is empty.");
        free(block);
        return 0;
    }
    block = WithCrLfLines(block, path);
    if (!block)
        return 0;
    SetWindowTextA(Editor().textBox, reinterpret_cast<char*>(block));
    free(block);
    SendMessageA(Editor().textBox, EM_SETMODIFY, TRUE, 0);
    return 1;
}

// The text goes into whatever item is selected: the menus offer the command
// for a note only. The main window is told of the note's text as it was, a
// pending edit stored first, so that the load can be undone in the tree.
LRESULT LoadNoteFromFile(HWND window, WPARAM, LPARAM)
{
    NodeRecord* record = ShownRecord();
    if (!record || !CommitTextBox())
        return 0;
    char path[MAX_PATH];
    if (!ChooseOpenFile(window, ImportFilter, path, nullptr))
        return 0;
    bool loaded =
        MessageBoxA(window, REPLACE_WARNING, APP_CAPTION, MB_OKCANCEL | MB_ICONWARNING) == IDOK &&
        ReadTextFile(path);
    if (loaded) {
        record->fromUtf8File = Editor().importUtf8;
        MarkBookModified(record);
        SendMessageA(Editor().owner, QY_NOTE_LOADED, reinterpret_cast<WPARAM>(record),
                     reinterpret_cast<LPARAM>(record->text));
    }
    SetFocus(Editor().textBox);
    // Said after the focus moved: the text box's focus shows the caret position.
    if (loaded && Editor().importReplaced) {
        char text[80];
        wsprintfA(text, "Characters not in the code page, shown as ?: %d",
                  (int)Editor().importReplaced);
        RequestStatusText(Editor().owner, text);
    }
    return 0;
}
