// "Open URL in www-browser": the selected text of TextBox, or the address
// the caret is in, handed to the shell when it is a web or mail link the
// shell can take whole.
#include "editor/editor.h"
#include "shell/shell.h"

#include <shellapi.h>

#include <cstdlib>
#include <cstring>

ShellOpenFunction ShellOpen = ShellExecuteA;

// Of the line that holds the selection's start, the part from the start to
// the selection's end (at most to the end of that line); with no selection,
// the run of characters around the caret up to a blank, a quote or an angle
// bracket.
LRESULT OpenLinkAtCaret(HWND window, WPARAM, LPARAM)
{
    if (!Editor().textBox || GetFocus() != Editor().textBox)
        return 0;
    DWORD start = 0, end = 0;
    SendMessageA(Editor().textBox, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    DWORD length = (DWORD)SendMessageA(Editor().textBox, EM_LINELENGTH, start, 0);
    DWORD line = (DWORD)SendMessageA(Editor().textBox, EM_LINEFROMCHAR, start, 0);
    char* buffer = static_cast<char*>(calloc(length + 1 < 2 ? 2 : length + 1, 1));
    if (!buffer)
        return 0;
    *reinterpret_cast<WORD*>(buffer) = (WORD)length;
    SendMessageA(Editor().textBox, EM_GETLINE, line, (LPARAM)buffer);
    DWORD lineStart = (DWORD)SendMessageA(Editor().textBox, EM_LINEINDEX, line, 0);
    size_t from = start - lineStart, count = 0;
    if (start != end)
        count = (end - lineStart < length ? end - lineStart : length) - from;
    else
        from = LinkRunAt(buffer, length, from, &count);
    char link[LINK_BUFFER_SIZE];
    if (MakeShellLink(buffer + from, count, link))
        ShellOpen(window, "open", link, nullptr, nullptr, SW_SHOWNORMAL);
    free(buffer);
    return 0;
}
