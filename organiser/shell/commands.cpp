// WM_COMMAND of the main window: which commands are taken at all, the table
// that maps each command number to its action, and the actions that belong
// to the shell itself.
#include "books/books.h"
#include "editor/editor.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "shell/shell.h"
#include "tree/tree.h"

typedef LRESULT (*CommandHandler)(HWND window, WPARAM wParam, LPARAM lParam);

struct CommandEntry {
    UINT command;
    CommandHandler handler;
};

// Adapters from the actions' own signatures to the table's.
template <void (*Action)(HWND owner)> static LRESULT WithOwner(HWND window, WPARAM, LPARAM)
{
    Action(window);
    return 0;
}

template <LRESULT (*Action)(HWND window, WPARAM wParam)>
static LRESULT WithCommand(HWND window, WPARAM wParam, LPARAM)
{
    return Action(window, wParam);
}

template <void (*Action)(void)> static LRESULT Plain(HWND, WPARAM, LPARAM)
{
    Action();
    return 0;
}

static bool FocusIs(HWND window)
{
    HWND focus = GetFocus();
    return focus && focus == window;
}

// --- the shell's own actions -------------------------------------------------

// Cut, Copy and Paste act on whichever window has the focus: TextBox, the
// editor of a tree label, or TreeControl (where they do nothing).
template <UINT Message> static LRESULT SendToFocus(HWND, WPARAM, LPARAM)
{
    SendMessageA(GetFocus(), Message, 0, 0);
    RefreshStatusText();
    return 0;
}

static LRESULT SelectAll(HWND, WPARAM, LPARAM)
{
    HWND focus = GetFocus();
    SendMessageA(focus, EM_SETSEL, 0, -1);
    SendMessageA(focus, EM_SCROLLCARET, 0, 0);
    RefreshStatusText();
    return 0;
}

// The stamp ends with CR LF, so the caret lands at the start of the next line.
void PasteDateTime(void)
{
    if (!FocusIs(Editor().textBox))
        return;
    SYSTEMTIME now;
    GetLocalTime(&now);
    char stamp[64];
    FormatDateStamp(stamp, sizeof stamp, now.wYear, now.wMonth, now.wDay, now.wDayOfWeek, now.wHour,
                    now.wMinute);
    SendMessageA(Editor().textBox, EM_REPLACESEL, TRUE, (LPARAM)stamp);
    RefreshStatusText();
}

static LRESULT CloseSelectedBook(HWND, WPARAM, LPARAM)
{
    if (SelectedKind() == KIND_BOOK)
        CloseBook(Main().window, AsBook(SelectedRecord()));
    return 0;
}

static LRESULT Exit(HWND, WPARAM, LPARAM)
{
    PostMessageA(Main().window, WM_CLOSE, 0, 0);
    return 0;
}

// The viewer is started and not waited for; a missing viewer shows nothing.
// The path is quoted: unquoted, a folder name with a space in it would make
// the system try to run the part before the space as a program.
void StartUsersGuide(void)
{
    CommitTextBox();
    std::string path = ProgramFolderPath("QY-HELP.EXE");
    if (path.empty())
        return;
    char commandLine[MAX_PATH + 2];
    wsprintfA(commandLine, "\"%s\"", path.c_str());
    WinExec(commandLine, SW_SHOWNORMAL);
}

static LRESULT About(HWND, WPARAM, LPARAM)
{
    CommitTextBox();
    SetStatusText("");
    ShowAboutBox(Main().window);
    RefreshStatusText();
    return 0;
}

// F6, from the keyboard only.
static LRESULT SwitchFocus(HWND, WPARAM, LPARAM)
{
    SetFocus(FocusIs(Store().tree) ? Editor().textBox : Store().tree);
    return 0;
}

// F2, from the keyboard only: the label editor opens on the selected item.
static LRESULT EditLabelFromKey(HWND, WPARAM, LPARAM)
{
    HTREEITEM selected = SelectedItem();
    if (FocusIs(Store().tree) && selected)
        SendMessageA(Store().tree, TVM_EDITLABELA, 0, (LPARAM)selected);
    return 0;
}

// Shift+F10 and the menu key, from the keyboard only: the focused control is
// asked for its context menu as the system asks for it, without a position
// (the tree passes the question on to the main window).
static LRESULT ContextMenuFromKey(HWND, WPARAM, LPARAM)
{
    HWND focus = GetFocus();
    if (focus)
        SendMessageA(focus, WM_CONTEXTMENU, (WPARAM)focus, -1);
    return 0;
}

// --- the tables ------------------------------------------------------------

static const CommandEntry kCommands[] = {
    {CMD_SAVE_ALL, WithOwner<SaveAllBooks>},
    {CMD_SAVE_AS, WithOwner<SaveBookAs>},
    {CMD_SEARCH, SearchBooks},
    {CMD_EXIT, Exit},
    {CMD_UNDO, UndoCommand},
    {CMD_REDO, RedoCommand},
    {CMD_CUT, SendToFocus<WM_CUT>},
    {CMD_COPY, SendToFocus<WM_COPY>},
    {CMD_PASTE, SendToFocus<WM_PASTE>},
    {CMD_DATE_TIME, Plain<PasteDateTime>},
    {CMD_SELECT_ALL, SelectAll},
    {CMD_NEW_BOOK, WithOwner<NewBook>},
    {CMD_OPEN_BOOK, WithOwner<OpenBook>},
    {CMD_CLOSE_BOOK, CloseSelectedBook},
    {CMD_SET_PASSWORD, WithOwner<SetBookPassword>},
    {CMD_EARLIER_VERSIONS, WithOwner<ShowEarlierVersions>},
    {CMD_ADD_SECTION, WithOwner<AddSection>},
    {CMD_DELETE_SECTION, WithOwner<DeleteSelected>},
    {CMD_MOVE_SECTION, MoveSelected},
    {CMD_COPY_SECTION, CopySelected},
    {CMD_ADD_NOTE, WithOwner<AddNote>},
    {CMD_DELETE_NOTE, WithOwner<DeleteSelected>},
    {CMD_MOVE_NOTE, MoveSelected},
    {CMD_COPY_NOTE, CopySelected},
    {CMD_EXPORT_NOTE, SaveNoteToFile},
    {CMD_IMPORT_NOTE, LoadNoteFromFile},
    {CMD_FIND, OpenFindDialog},
    {CMD_REPLACE, OpenReplaceDialog},
    {CMD_FONT, WithCommand<ChooseTextBoxFont>},
    {CMD_SCHEME_FIRST, WithCommand<ChooseColorScheme>},
    {CMD_SCHEME_GREEN_ON_BLACK, WithCommand<ChooseColorScheme>},
    {CMD_SCHEME_LIGHT_BLUE_ON_BROWN, WithCommand<ChooseColorScheme>},
    {CMD_SCHEME_YELLOW_ON_BLUE, WithCommand<ChooseColorScheme>},
    {CMD_SCHEME_LIGHT_BLUE_ON_BLUE, WithCommand<ChooseColorScheme>},
    {CMD_SCHEME_LAST, WithCommand<ChooseColorScheme>},
    {CMD_OPEN_LINK, OpenLinkAtCaret},
    {CMD_USERS_GUIDE, Plain<StartUsersGuide>},
    {CMD_ABOUT, About},
    {CMD_DELETE_KEY, WithOwner<DeleteSelected>},
    {CMD_MOVE_KEY, MoveSelected},
    {CMD_COPY_KEY, CopySelected},
    {CMD_RENAME, WithOwner<RenameSelected>},
    {CMD_FIND_AGAIN, FindAgain},
    {CMD_FIND_PREVIOUS, FindPrevious},
    {CMD_WORD_WRAP, ToggleWordWrap},
    {CMD_RECENT_FIRST, OpenRecentBook},
    {CMD_RECENT_FIRST + 1, OpenRecentBook},
    {CMD_RECENT_FIRST + 2, OpenRecentBook},
    {CMD_RECENT_FIRST + 3, OpenRecentBook},
    {CMD_RECENT_FIRST + 4, OpenRecentBook},
    {CMD_RECENT_FIRST + 5, OpenRecentBook},
    {CMD_RECENT_FIRST + 6, OpenRecentBook},
    {CMD_RECENT_LAST, OpenRecentBook},
};

// Three keys act differently from their menu items (F6 and the context menu
// keys have none at all).
static const CommandEntry kKeyOnlyCommands[] = {
    {CMD_SWITCH_FOCUS, SwitchFocus},
    {CMD_RENAME, EditLabelFromKey},
    {CMD_UNDO, UndoKey},
    {CMD_CONTEXT_MENU, ContextMenuFromKey},
};

template <size_t Count>
static CommandHandler FindHandler(const CommandEntry (&table)[Count], UINT command)
{
    for (const CommandEntry& entry : table)
        if (entry.command == command)
            return entry.handler;
    return nullptr;
}

// A command number not in the table goes to DefWindowProcA and does nothing.
LRESULT RunCommand(HWND window, UINT command, WPARAM wParam, LPARAM lParam)
{
    CommandHandler handler = FindHandler(kCommands, command);
    if (!handler)
        return DefWindowProcA(window, WM_COMMAND, wParam, lParam);
    return handler(window, wParam, lParam);
}

#define FROM_MENU 0
#define FROM_ACCELERATOR 1

// F3 and Shift+F3 search with the Find or Replace dialog open too.
static bool SearchesAgain(UINT command)
{
    return command == CMD_FIND_AGAIN || command == CMD_FIND_PREVIOUS;
}

// While a drag runs or the Find or Replace dialog is open, every command is
// dropped, whichever way it came, but a search again with the dialog open.
LRESULT OnMainCommand(HWND window, WPARAM wParam, LPARAM lParam)
{
    UINT command = LOWORD(wParam);
    if (Store().drag.active || Main().splitter.dragging ||
        (Editor().findReplaceDialog && !SearchesAgain(command)))
        return 0;
    if (lParam && (HWND)lParam == Main().toolbar)
        return RunCommand(window, command, wParam, lParam);
    if (lParam)
        return DefWindowProcA(window, WM_COMMAND, wParam, lParam);
    switch (HIWORD(wParam)) {
    case FROM_ACCELERATOR: {
        CommandHandler keyHandler = FindHandler(kKeyOnlyCommands, command);
        if (keyHandler)
            return keyHandler(window, wParam, lParam);
        return RunCommand(window, command, wParam, lParam);
    }
    case FROM_MENU:
        return RunCommand(window, command, wParam, lParam);
    default:
        return DefWindowProcA(window, WM_COMMAND, wParam, lParam);
    }
}
