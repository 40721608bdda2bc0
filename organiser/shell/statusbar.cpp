// StatusBar's one part: key hints for the selected kind of node while the
// tree has the focus, the caret position while the text box has it, and the
// progress texts of loading and saving. Menu descriptions use simple mode,
// so they never overwrite that text.
#include "books/books.h"
#include "editor/editor.h"
#include "platform/ui.h"
#include "shell/shell.h"
#include "tree/tree.h"

// Indexed by NodeKind.
static const char* const KeyHints[] = {
    "Search <Ctrl+T>, New book <Ctrl+B>, Open book <Ctrl+O>, Close book <Ctrl+W>, "
    "New section <Ctrl+1>, New note <Ctrl+2>, Save all <Ctrl+S>",
    "Search <Ctrl+T>, New section <Ctrl+1>, Delete section <Ctrl+Del>, Move to <Ctrl+M>, "
    "Copy to <Ctrl+N>, New note <Ctrl+2>, Save all <Ctrl+S>",
    "Delete note <Ctrl+Del>, Move to <Ctrl+M>, Copy to <Ctrl+N>, Find text <Ctrl+F>, "
    "Replace text <Ctrl+H>, Save all <Ctrl+S>",
};
static_assert(sizeof KeyHints / sizeof KeyHints[0] == KIND_NOTE + 1, "one hint per kind");

// wsprintfA never writes more than 1024 characters.
#define STATUS_TEXT_BUFFER 1025

// An item without a record leaves the old text in place.
static void ShowKeyHints(void)
{
    HTREEITEM item = SelectedItem();
    if (!item) {
        SetStatusText("");
        return;
    }
    NodeRecord* record = ItemRecord(item);
    if (!record)
        return;
    bool known = record->kind >= KIND_BOOK && record->kind <= KIND_NOTE;
    SetStatusText(known ? KeyHints[record->kind] : "");
}

// The position is the selection's end; line breaks count as two bytes. A
// note about the caret (why Ctrl+L opened nothing) stands in for it.
static void ShowCaretPosition(void)
{
    if (const char* note = CaretNote()) {
        SetStatusText(note);
        return;
    }
    CaretPlace place = TextBoxCaretPlace();
    char text[STATUS_TEXT_BUFFER];
    wsprintfA(text, "Bytes used: %d; Current line: %d of %d; Current column: %d", place.bytes,
              place.line, place.lines, place.column);
    SetStatusText(text);
}

// With the focus anywhere else the text stays as it is, so a progress text
// can outlive its operation until a focused control refreshes it.
void RefreshStatusText(void)
{
    HWND focus = GetFocus();
    if (!focus)
        return;
    if (focus == Store().tree)
        ShowKeyHints();
    else if (focus == Editor().textBox)
        ShowCaretPosition();
}

void SetStatusText(const char* text)
{
    SendMessageA(Main().statusBar, SB_SETTEXTA, 0, (LPARAM)text);
}

void SetStatusProgress(const char* prefix, const char* path)
{
    char text[STATUS_TEXT_BUFFER];
    wsprintfA(text, "%s%s", prefix, path);
    SetStatusText(text);
}

// The descriptions are the string table entries numbered like the commands.
// For a pop-up item MenuHelp loads the string numbered by the list's second
// entry, and with 0 there it shows nothing and leaves the description of the
// item highlighted before; a number with no string empties the text instead.
#define NO_DESCRIPTION 0xFFFF
LRESULT OnMenuSelect(HWND, WPARAM wParam, LPARAM lParam)
{
    UINT popupIds[2] = {0, NO_DESCRIPTION};
    MenuHelp(WM_MENUSELECT, wParam, lParam, nullptr, ProgramInstance(), Main().statusBar, popupIds);
    return 0;
}
