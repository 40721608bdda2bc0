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

void DiscardAllBooks()
{
    if (!FindMainWindowRecord() || !Store().tree)
        return;
    for (;;) {
        HTREEITEM book = TreeView_GetRoot(Store().tree);
        if (!book)
            break;
        if (Editor().textBox)
            SendMessageA(Editor().textBox, EM_SETMODIFY, FALSE, 0);
        DeleteSubtree(book);
        if (TreeView_GetRoot(Store().tree) == book) // the store failed to remove it
            TreeView_DeleteItem(Store().tree, book);
    }
}

std::string StatusText()
{
    char text[1024] = "";
    SendMessageA(Main().statusBar, SB_GETTEXTA, 0, (LPARAM)text);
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
    SortChildren(Store().tree, NULL);
    return book;
}

void SelectItem(HTREEITEM item)
{
    SendMessageA(Store().tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)item);
    PumpMessages();
}

SaveResult SaveBook(HTREEITEM book)
{
    const BookRecord* record = BookOf(book);
    return SaveBook(*record, record->filePath);
}

HTREEITEM AddNode(HTREEITEM parent, NodeKind kind, const char* title, const char* text)
{
    return InsertNodeItem(parent, kind, title, *text ? text : NULL);
}

void OrganiserTest::SetUp()
{
    static int tests = 0;
    std::string local = TestFolder() + "\\local-" + std::to_string(++tests);
    CreateDirectoryA(local.c_str(), NULL);
    SetEnvironmentVariableA("LOCALAPPDATA", local.c_str());
    HWND window = CreateMainWindow(GetModuleHandleA(NULL));
    ASSERT_NE(window, (HWND)NULL) << "the main window was not created";
    ShowWindow(window, SW_SHOWMAXIMIZED);
    UpdateWindow(window);
    SetForegroundWindow(window);
    PumpMessages();
}

// The main window's record, and with it every part of its state, goes with
// the window.
void OrganiserTest::TearDown()
{
    DiscardAllBooks();
    MainWindowRecord* main = FindMainWindowRecord();
    if (!main)
        return;
    HWND dialog = main->editor.findReplaceDialog;
    if (dialog && IsWindow(dialog))
        DestroyWindow(dialog);
    main->editor.findReplaceDialog = NULL;
    DestroyWindow(main->window);
    PumpMessages();
}
