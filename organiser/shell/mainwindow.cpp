// MainWindow: which message goes where, the children and shared resources
// made when it is created, the layout, and the memory of the focus.
#include "editor/editor.h"
#include "platform/ui.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "shell/shell.h"
#include "tree/tree.h"

// Runs the main window: a record passed in at creation holds its state, and the window procedure
// finds that record again for each message and passes the message to the part that handles it.
// Current points at the same record, so functions that get no window handle, such as the layout
// and the focus code, can reach it through Main(). WM_CREATE makes the child windows, WM_SIZE
// places them around the splitter, and WM_NCDESTROY detaches and deletes the record. savedFocus is
// shared by the activation, notification and command handlers, which keep it on the control that
// should get the keyboard back.
static MainWindowRecord* Current;

// Null before a main window's WM_NCCREATE and again after its WM_NCDESTROY, so callers that may
// run outside that span test the result.
MainWindowRecord* FindMainWindowRecord(void)
{
    return Current;
}

// Must only be called while a record is attached, since the pointer is dereferenced without a
// test.
MainWindowRecord& Main(void)
{
    return *Current;
}

static HCURSOR LoadOwnCursor(int resource)
{
    return LoadCursorA(ProgramInstance(), MAKEINTRESOURCEA(resource));
}

// The record comes with the creation's parameters; from here on the
// window's procedure finds it in GWLP_USERDATA, and the parts below the
// shell reach their own part of it.
static void AttachRecord(HWND window, MainWindowRecord* record)
{
    record->window = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(record));
    Current = record;
    AttachSettings(&record->settings);
    AttachBookStore(&record->store);
    AttachNoteEditor(&record->editor);
}

// The children are gone by now, and with them every item and record.
static LRESULT OnMainFinalDestroy(HWND window, MainWindowRecord* record)
{
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    // If another window's record has been attached since, the shared pointers belong to that one
    // and stay as they are.
    if (Current == record) {
        Current = nullptr;
        AttachSettings(nullptr);
        AttachBookStore(nullptr);
        AttachNoteEditor(nullptr);
    }
    // The window owns its record from WM_NCCREATE on. WM_NCDESTROY is the last message it gets, so
    // nothing may use the record after this.
    delete record;
    return 0;
}

static LRESULT OnMainCreate(HWND window, MainWindowRecord& main)
{
    SendMessageA(window, WM_SETICON, ICON_BIG,
                 (LPARAM)LoadIconA(ProgramInstance(), MAKEINTRESOURCEA(IDI_PROGRAM)));
    SendMessageA(window, WM_SETICON, ICON_SMALL, 0);

    // The find dialog reports to its owner through this registered message, whose number is known
    // only at run time. It is 0 if registration fails, which MainWindowProc tests for because 0 is
    // also WM_NULL.
    main.findMessage = RegisterWindowMessageA("commdlg_FindReplace");
    main.arrowCursor = LoadCursorA(nullptr, IDC_ARROW);
    main.splitterCursor = LoadOwnCursor(IDCUR_SPLITTER);
    main.busyCursor = LoadOwnCursor(IDCUR_BUSY);

    CreateBookStore(&main.store, window);
    main.statusBar =
        CreateStatusWindowA(WS_CHILD | WS_VISIBLE | CCS_BOTTOM, "", window, IDC_STATUSBAR);
    main.toolbar = CreateMainToolbar(window);
    CreateRightPanel(&main.editor, window);
    return 0;
}

// TB_AUTOSIZE makes the toolbar fit itself to the window's current width before its height is
// read, which is why LayoutMainWindow calls this first and never moves the toolbar itself.
int MeasureToolbarHeight(void)
{
    SendMessageA(Main().toolbar, TB_AUTOSIZE, 0, 0);
    RECT client = {};
    GetClientRect(Main().toolbar, &client);
    Main().toolbarHeight = client.bottom - client.top;
    return Main().toolbarHeight;
}

int StatusBarHeight(void)
{
    RECT frame = {};
    GetWindowRect(Main().statusBar, &frame);
    return frame.bottom - frame.top;
}

// The columns xDivider and xDivider + 1 stay uncovered: that strip is the splitter.
void LayoutMainWindow(int width, int height)
{
    MeasureToolbarHeight();
    int s = StatusBarHeight();
    int middle = height - s - Main().toolbarHeight;
    MoveWindow(Main().statusBar, 0, height - s, width, s, TRUE);
    MoveWindow(Store().tree, 0, Main().toolbarHeight, Settings().xDivider, middle, TRUE);
    MoveWindow(Editor().rightPanel, Settings().xDivider + 2, Main().toolbarHeight,
               width - Settings().xDivider - 2, middle, TRUE);
}

// Only the tree and the text box are accepted. Any other saved handle, such as null or a label
// editor that has since gone, falls back to the tree, and savedFocus is corrected to match.
void RestoreSavedFocus(void)
{
    if (Main().savedFocus &&
        (Main().savedFocus == Store().tree || Main().savedFocus == Editor().textBox)) {
        SetFocus(Main().savedFocus);
        return;
    }
    SetFocus(Store().tree);
    Main().savedFocus = Store().tree;
}

// Leaving the window remembers the focus and ends any drag in progress;
// coming back gives the focus to the tree or the text box again.
static LRESULT OnMainActivate(WPARAM wParam, LPARAM lParam)
{
    // The high word tells whether the window is minimized, so only the low word is compared.
    if (LOWORD(wParam) != WA_INACTIVE) {
        KeepFindDialogInFront(Main().window);
        RestoreSavedFocus();
        // Returning without DefWindowProcA matters: its default for activation puts the focus on
        // the main window itself, undoing the line above.
        return 0;
    }
    // On deactivation lParam is the window being activated.
    KeepFindDialogInFront((HWND)lParam);
    // Read before the drags are ended, so that ending them cannot change what is remembered.
    Main().savedFocus = GetFocus();
    if (Store().drag.active)
        CancelTreeDrag();
    if (Main().splitter.dragging)
        EndSplitterDrag();
    return 0;
}

static LRESULT OnMainNotify(HWND window, MainWindowRecord& main, WPARAM wParam, LPARAM lParam)
{
    NMHDR* header = (NMHDR*)lParam;
    // Tested by code before the sender's id, because for tooltip requests idFrom identifies a tool
    // and not a control.
    if (header->code == TTN_NEEDTEXTA)
        return OnToolbarTipRequest((NMTTDISPINFOA*)lParam);
    if (header->idFrom == IDC_TREE) {
        LRESULT result = OnTreeNotify(window, header);
        if (header->code == NM_SETFOCUS)
            main.savedFocus = main.store.tree;
        return result;
    }
    return DefWindowProcA(window, WM_NOTIFY, wParam, lParam);
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The record is attached before the lookup below, so WM_NCCREATE itself already finds it and
    // goes on to DefWindowProcA, whose result lets the creation continue.
    if (message == WM_NCCREATE) {
        const CREATESTRUCTA* creation = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        AttachRecord(window, static_cast<MainWindowRecord*>(creation->lpCreateParams));
    }
    MainWindowRecord* main =
        reinterpret_cast<MainWindowRecord*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // Messages sent before WM_NCCREATE, such as WM_GETMINMAXINFO, have no record yet.
    if (!main)
        return DefWindowProcA(window, message, wParam, lParam);
    // A registered number, so it cannot be a case label.
    if (main->findMessage && message == main->findMessage)
        return HandleFindReplace(window, wParam, lParam);

    switch (message) {
    case WM_CREATE:
        return OnMainCreate(window, *main);
    case WM_NCDESTROY:
        return OnMainFinalDestroy(window, main);
    case WM_SIZE:
        LayoutMainWindow(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_ACTIVATE:
        return OnMainActivate(wParam, lParam);
    case WM_ACTIVATEAPP: // another program's window was activated
        if (!wParam)
            KeepFindDialogInFront(nullptr);
        return 0;
    case WM_PAINT:
        return PaintNothing(window);
    case WM_NOTIFY:
        return OnMainNotify(window, *main, wParam, lParam);
    case WM_KEYDOWN:
        return OnSplitterKeyDown(window, wParam, lParam);
    case WM_COMMAND:
        // For a control's notification lParam is its handle and the high word of wParam its code.
        // Other commands, from menus, accelerators or the toolbar, go on to OnMainCommand.
        if ((HWND)lParam == main->editor.textBox && HIWORD(wParam) == EN_SETFOCUS) {
            main->savedFocus = main->editor.textBox;
            return 0;
        }
        return OnMainCommand(window, wParam, lParam);
    case QY_TEXT_BOX_REPLACED:
        // wParam is the old text box and lParam the new one. Without the swap, savedFocus would
        // match neither control and the next activation would choose the tree.
        if (main->savedFocus == reinterpret_cast<HWND>(wParam))
            main->savedFocus = reinterpret_cast<HWND>(lParam);
        return 0;
    case QY_NOTE_LOADED:
        RecordTextLoad(reinterpret_cast<NodeRecord*>(wParam),
                       reinterpret_cast<const char*>(lParam));
        return 0;
    case QY_REFRESH_STATUS:
        RefreshStatusText();
        return 0;
    case QY_SET_STATUS:
        SetStatusText(reinterpret_cast<const char*>(lParam));
        return 0;
    case QY_BOOK_CHANGED:
        OnBookChanged(window);
        return 0;
    case QY_RECOVERY_WRITTEN:
        OnRecoveryWritten(window);
        return 0;
    case WM_TIMER:
        // Only the main window whose record the parts below reach writes
        // copies; a timer left to any other stops.
        if (wParam == RECOVERY_TIMER && main == FindMainWindowRecord())
            OnRecoveryTimer(window);
        else if (wParam == RECOVERY_TIMER)
            KillTimer(window, RECOVERY_TIMER);
        return 0;
    case WM_CONTEXTMENU:
        return OnMainContextMenu(window, wParam, lParam);
    case WM_INITMENUPOPUP:
        return OnInitMenuPopup(window, wParam, lParam);
    case WM_MENUSELECT:
        return OnMenuSelect(window, wParam, lParam);
    case WM_MOUSEMOVE:
        // A tree drag comes before the splitter, here and on button release, so one gesture never
        // reaches both.
        if (main->store.drag.active)
            return OnTreeDragMove(window, wParam, lParam);
        return OnSplitterMouseMove(window, wParam, lParam);
    case WM_LBUTTONDOWN:
        return OnSplitterButtonDown(window, wParam, lParam);
    case WM_LBUTTONUP:
        if (main->store.drag.active)
            return OnTreeDrop(window, wParam, lParam);
        return OnSplitterButtonUp(window, wParam, lParam);
    case WM_CLOSE:
        return OnMainClose(window);
    case WM_ENABLE:
        return OnMainEnable(window, wParam);
    case WM_DESTROY:
        return OnMainDestroy(window);
    case WM_QUERYENDSESSION:
        return OnQueryEndSession(window);
    case WM_ENDSESSION:
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}
