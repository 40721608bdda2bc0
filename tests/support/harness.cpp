// The in-process main window and the helpers that set up books for a test.
#include "harness.h"

void PumpMessages()
{
    // One pass can miss work that handlers leave behind, such as a timer due a moment later, so
    // three passes run with a short sleep after each.
    MSG message;
    for (int round = 0; round < 3; ++round) {
        while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
            // PM_REMOVE has already taken the quit message off the queue; dropping it keeps it
            // from ending a later message loop on this thread.
            if (message.message == WM_QUIT)
                continue;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        Sleep(1);
    }
}

bool WaitForIdleQueue(DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT)
                continue;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        // The high word tells what is in the queue now, the low word only what came since the last
        // look, so the high word decides.
        if (HIWORD(GetQueueStatus(QS_ALLINPUT)) == 0)
            return true;
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // gives 32.
        if (GetTickCount() - start > timeoutMs)
            return false;
    }
}

void DiscardAllBooks()
{
    // TearDown calls this even when SetUp failed, so the record is checked before Store() is
    // touched.
    if (!FindMainWindowRecord() || !Store().tree)
        return;
    while (NodeRecord* book = FirstBookRecord()) {
        // With the modify flag cleared, text still in the edit box no longer counts as changed
        // when its book goes.
        if (Editor().textBox)
            SendMessageA(Editor().textBox, EM_SETMODIFY, FALSE, 0);
        DeleteSubtree(book);
    }
}

std::string StatusText()
{
    char text[1024] = "";
    // SB_GETTEXTA takes no buffer size, so the status text must fit in 1024 bytes with its
    // terminator.
    SendMessageA(Main().statusBar, SB_GETTEXTA, 0, (LPARAM)text);
    return text;
}

std::vector<std::string> BookTitles()
{
    std::vector<std::string> titles;
    for (HTREEITEM item = NextItem(NULL, TVGN_ROOT); item; item = NextItem(item, TVGN_NEXT))
        titles.push_back(ItemText(Store().tree, item));
    return titles;
}

std::string ListPath()
{
    return ProgramFolder() + "\\STARTUP.DAT";
}

NodeRecord* AddBook(const char* title, const char* description, const char* path)
{
    PasswordKey key{};
    SYSTEMTIME savedTime{};
    GetLocalTime(&savedTime);
    BookRecord* book =
        InsertBookItem(title, *description ? description : NULL, path, 1058, 0, key, savedTime);
    SortChildren(NULL);
    return book;
}

void SelectItem(NodeRecord* record)
{
    if (record)
        EXPECT_TRUE(SelectRecord(record)) << "the record could not be selected";
    else
        SendMessageA(Store().tree, TVM_SELECTITEM, TVGN_CARET, 0);
    PumpMessages();
}

SaveResult SaveBook(NodeRecord* book)
{
    const BookRecord* record = BookOf(book);
    // Two arguments pick the saver's own overload, not this function again.
    return SaveBook(*record, record->filePath);
}

NodeRecord* AddNode(NodeRecord* parent, NodeKind kind, const char* title, const char* text)
{
    return InsertNodeItem(parent, kind, title, *text ? text : NULL);
}

std::string ItemText(HWND tree, HTREEITEM item)
{
    char title[TITLE_BUFFER] = "";
    TVITEMA request = {};
    request.mask = TVIF_HANDLE | TVIF_TEXT;
    request.hItem = item;
    request.pszText = title;
    request.cchTextMax = TITLE_LIMIT;
    if (!item || !SendMessageA(tree, TVM_GETITEMA, 0, (LPARAM)&request))
        return "";
    // TITLE_BUFFER must be larger than TITLE_LIMIT for this terminator to fit.
    title[TITLE_LIMIT] = 0;
    return title;
}

HTREEITEM SelectBareItem(HTREEITEM parent, const char* title)
{
    TVINSERTSTRUCTA insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = const_cast<char*>(title);
    HTREEITEM item = (HTREEITEM)SendMessageA(Store().tree, TVM_INSERTITEMA, 0, (LPARAM)&insert);
    EXPECT_NE(item, (HTREEITEM)NULL) << "the bare item could not be made";
    // EXPECT_NE does not stop the function, and selecting a NULL item would clear the selection
    // instead.
    if (item)
        SendMessageA(Store().tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)item);
    PumpMessages();
    return item;
}

void OrganiserTest::SetUp()
{
    static int tests = 0;
    std::string local = TestFolder() + "\\local-" + std::to_string(++tests);
    CreateDirectoryA(local.c_str(), NULL);
    // Set before the window is created, so that code run during creation already sees this test's
    // folder.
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
    // The handle may outlast its window, hence IsWindow.
    HWND dialog = main->editor.findReplaceDialog;
    if (dialog && IsWindow(dialog))
        DestroyWindow(dialog);
    main->editor.findReplaceDialog = NULL;
    // The record behind main is gone after this call, so main must not be used below.
    DestroyWindow(main->window);
    // Runs what the destruction left queued, so it does not reach the next test.
    PumpMessages();
}
