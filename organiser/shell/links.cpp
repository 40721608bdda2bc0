// "Open URL in www-browser": the selected text of TextBox, or the line the
// caret is on, handed to the shell when it is a web or mail link.
#include "editor/editor.h"
#include "shell/shell.h"

#include <shellapi.h>

#include <cstdlib>
#include <cstring>

ShellOpenFunction ShellOpen = ShellExecuteA;

static void OpenShellLink(HWND owner, const char* link)
{
    const char* prefix = LinkPrefix(link);
    if (!prefix)
        return;
    if (!*prefix) {
        ShellOpen(owner, "open", link, NULL, NULL, SW_SHOWNORMAL);
        return;
    }
    char* full = static_cast<char*>(calloc(strlen(prefix) + strlen(link) + 1, 1));
    if (!full)
        return;
    strcpy(full, prefix);
    strcat(full, link);
    ShellOpen(owner, "open", full, NULL, NULL, SW_SHOWNORMAL);
    free(full);
}

// The line that holds the selection's start, or of it the part from the
// start to the selection's end (at most to the end of that line); leading
// blanks are skipped, and what follows the link on its line goes along.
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
    SendMessageA(Editor().textBox, EM_GETLINE, line, (LPARAM)buffer); // the zero fill ends it
    if (start != end) {
        DWORD lineStart = (DWORD)SendMessageA(Editor().textBox, EM_LINEINDEX, line, 0);
        DWORD from = start - lineStart;
        DWORD to = end - lineStart < length ? end - lineStart : length;
        memmove(buffer, buffer + from, to - from);
        buffer[to - from] = 0;
    }
    const char* text = buffer + strspn(buffer, " \t");
    if (*text)
        OpenShellLink(window, text);
    free(buffer);
    return 0;
}
