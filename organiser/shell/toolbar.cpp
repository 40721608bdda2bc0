// The toolbar under the menu bar and the tooltips of its buttons. No button
// is ever disabled: every command checks the selection itself.
#include "platform/ui.h"
#include "resources/resource.h"
#include "shell/shell.h"

// Builds the main window's toolbar from a fixed table of buttons and answers the tooltip requests
// that TBSTYLE_TOOLTIPS makes it send. Both tables are constant and share only the command ids: a
// button carries its command, the tooltip request brings that id back, and a search of the tip
// table turns it into text. A new button therefore needs an entry in each.
#define TOOLBAR_STYLE                                                                              \
    (WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | TBSTYLE_TOOLTIPS | CCS_TOP)
#define TOOLBAR_IMAGES 19 // in bitmap 100; the last one is on no button
#define TOOLBAR_ENTRIES 34

static constexpr TBBUTTON Button(int image, int command)
{
    return {image, command, TBSTATE_ENABLED, TBSTYLE_BUTTON, {0, 0}, 0, 0};
}
// For a separator the first field is a width in pixels, not an image index; 0 leaves the width to
// the control.
static constexpr TBBUTTON Separator = {0, 0, 0, TBSTYLE_SEP, {0, 0}, 0, 0};

// Separators always come in pairs.
static const TBBUTTON ToolbarButtons[] = {
    Button(0, CMD_SAVE_ALL),
    Button(1, CMD_SEARCH),
    Separator,
    Separator,
    Button(7, CMD_NEW_BOOK),
    Button(8, CMD_OPEN_BOOK),
    Button(9, CMD_SET_PASSWORD),
    Separator,
    Separator,
    Button(10, CMD_ADD_SECTION),
    Button(11, CMD_ADD_NOTE),
    Separator,
    Separator,
    Button(14, CMD_DELETE_NOTE),
    Separator,
    Separator,
    Button(15, CMD_MOVE_NOTE),
    Button(16, CMD_COPY_NOTE),
    Separator,
    Separator,
    Button(2, CMD_UNDO),
    Separator,
    Separator,
    Button(3, CMD_CUT),
    Button(4, CMD_COPY),
    Button(5, CMD_PASTE),
    Button(6, CMD_DATE_TIME),
    Separator,
    Separator,
    Button(12, CMD_FIND),
    Button(13, CMD_REPLACE),
    Separator,
    Separator,
    Button(17, CMD_OPEN_LINK),
};
static_assert(sizeof ToolbarButtons / sizeof ToolbarButtons[0] == TOOLBAR_ENTRIES,
              "toolbar entries");
// TBBUTTON ends in two pointer-sized fields, so this holds only in a 32-bit build; a 64-bit one
// stops here.
static_assert(sizeof(TBBUTTON) == 20, "the toolbar is given 20-byte button records");

struct ToolbarTip {
    UINT command;
    const char* text;
};

static const ToolbarTip ToolbarTips[] = {
    {CMD_SAVE_ALL, "Save all modified books (Ctrl+S)"},
    {CMD_SEARCH, "Search text in books/sections"},
    {CMD_UNDO, "Undo last text operation"},
    {CMD_CUT, "Cut selected text to clipboard"},
    {CMD_COPY, "Copy selected text to clipboard"},
    {CMD_PASTE, "Paste text from clipboard"},
    {CMD_DATE_TIME, "Paste date/time"},
    {CMD_NEW_BOOK, "Create new book"},
    {CMD_OPEN_BOOK, "Open an existing book"},
    {CMD_SET_PASSWORD, "Set/change password for book"},
    {CMD_ADD_SECTION, "Add new section"},
    {CMD_ADD_NOTE, "Add new note"},
    {CMD_FIND, "Search text in note"},
    {CMD_REPLACE, "Replace text in note"},
    {CMD_DELETE_NOTE, "Delete section or note"},
    {CMD_MOVE_NOTE, "Move selected section/note"},
    {CMD_COPY_NOTE, "Copy selected section/note"},
    {CMD_OPEN_LINK, "Open www-link in www-browser"},
};

HWND CreateMainToolbar(HWND owner)
{
    // The zeros leave the button size to the control, while each image is 16 by 16. The final size
    // tells the control which record layout it is given.
    HWND toolbar = CreateToolbarEx(owner, TOOLBAR_STYLE, IDC_TOOLBAR, TOOLBAR_IMAGES,
                                   ProgramInstance(), IDB_TOOLBAR, ToolbarButtons, TOOLBAR_ENTRIES,
                                   0, 0, 16, 16, sizeof(TBBUTTON));
    SendMessageA(toolbar, TB_AUTOSIZE, 0, 0);
    return toolbar;
}

// The first match wins and table order is free; a command without a tip gives null, which callers
// must handle.
const char* ToolbarTipFor(UINT command)
{
    for (const ToolbarTip& tip : ToolbarTips)
        if (tip.command == command)
            return tip.text;
    return nullptr;
}

// The id of the request is the button's command.
LRESULT OnToolbarTipRequest(NMTTDISPINFOA* info)
{
    const char* tip = ToolbarTipFor((UINT)info->hdr.idFrom);
    // The copy is cut to fit szText with its terminator, and an unknown command gives an empty
    // text.
    lstrcpynA(info->szText, tip ? tip : "", sizeof info->szText);
    return 0;
}
