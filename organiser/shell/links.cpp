// "Open URL in www-browser": the selected text of TextBox, or the address
// the caret is in, or else the first address of the caret's line, handed to
// the shell when it is a web or mail link the shell can take whole. When
// nothing opens, the status bar says why.
#include "editor/editor.h"
#include "shell/shell.h"

#include <shellapi.h>

ShellOpenFunction ShellOpen = ShellExecuteA;

// Why nothing opened, by LinkVerdict.
static const char* const kNotOpenedNotes[] = {
    nullptr,                                // LINK_OPENED
    "No web or mail address to open",       // LINK_NONE
    "This address cannot be opened safely", // LINK_UNSAFE
};

// The line and the selection come in bytes, whatever the control counts.
LRESULT OpenLinkAtCaret(HWND window, WPARAM, LPARAM)
{
    if (!Editor().textBox || GetFocus() != Editor().textBox)
        return 0;
    CaretLine line;
    if (!TextBoxCaretLine(&line))
        return 0;
    char link[LINK_BUFFER_SIZE];
    LinkVerdict verdict = ChooseLineLink(line.text.data(), line.text.size(), line.start, line.end,
                                         line.selected, link);
    if (verdict == LINK_OPENED)
        ShellOpen(window, "open", link, nullptr, nullptr, SW_SHOWNORMAL);
    else
        SetCaretNote(kNotOpenedNotes[verdict]);
    return 0;
}
