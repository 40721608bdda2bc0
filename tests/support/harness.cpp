// The in-process main window and the helpers that set up books for a test.
#include "harness.h"

void PumpMessages()
{
    MSG message;
    for (int round = 0; round < 3; ++round) {
        while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT)
                continue;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        Sleep(1);
    }
}

void ResetOrganiserState()
{
    ResetStartupState();
    ResetMainWindowState();
    ResetSplitterState();
    ResetSettingsState();
    ResetShutdownState();
    ResetRecentBooksState();
    ResetRightPanelState();
    ResetFindReplaceState();
    ResetTextBoxState();
    ResetInfoPanelState();
    ResetTreeStoreState();
    ResetTreeDragState();
    ResetBookCommandsState();
    ResetSafeReplaceState();
}

void DiscardAllBooks()
{
    if (!TreeControl)
        return;
    for (;;) {
        HTREEITEM book = TreeView_GetRoot(TreeControl);
        if (!book)
            break;
        if (TextBox)
            SendMessageA(TextBox, EM_SETMODIFY, FALSE, 0);
        DeleteSubtree(book);
        if (TreeView_GetRoot(TreeControl) == book) // the store failed to remove it
            TreeView_DeleteItem(TreeControl, book);
    }
}

std::string StatusText()
{
    char text[1024] = "";
    SendMessageA(StatusBar, SB_GETTEXTA, 0, (LPARAM)text);
    return text;
}

std::vector<std::string> BookTitles()
{
    std::vector<std::string> titles;
    char text[TITLE_BUFFER];
    for (HTREEITEM item = NextItem(NULL, TVGN_ROOT); item; item = NextItem(item, TVGN_NEXT))
        if (ItemTitle(item, text))
            titles.push_back(text);
    return titles;
}

std::string ListPath()
{
    return ProgramFolder() + "\\STARTUP.DAT";
}

HTREEITEM AddBook(const char* title, const char* description, const char* path)
{
    PasswordKey key{};
    SYSTEMTIME savedTime{};
    GetLocalTime(&savedTime);
    HTREEITEM book =
        InsertBookItem(title, *description ? description : NULL, path, 1058, 0, key, savedTime);
    SortChildren(TreeControl, NULL);
    return book;
}

void SelectItem(HTREEITEM item)
{
    SendMessageA(TreeControl, TVM_SELECTITEM, TVGN_CARET, (LPARAM)item);
    PumpMessages();
}

HTREEITEM AddNode(HTREEITEM parent, NodeKind kind, const char* title, const char* text)
{
    return InsertNodeItem(parent, kind, title, *text ? text : NULL);
}

void OrganiserTest::SetUp()
{
    ResetOrganiserState();
    HWND window = CreateMainWindow(GetModuleHandleA(NULL));
    ASSERT_NE(window, (HWND)NULL) << "the main window was not created";
    ShowWindow(window, SW_SHOWMAXIMIZED);
    UpdateWindow(window);
    SetForegroundWindow(window);
    PumpMessages();
}

void OrganiserTest::TearDown()
{
    DiscardAllBooks();
    if (FindReplaceDialog && IsWindow(FindReplaceDialog))
        DestroyWindow(FindReplaceDialog);
    FindReplaceDialog = NULL;
    if (MainWindow && IsWindow(MainWindow))
        DestroyWindow(MainWindow);
    PumpMessages();
    ResetOrganiserState();
}
