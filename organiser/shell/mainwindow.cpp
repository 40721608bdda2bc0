// MainWindow: which message goes where, the children and shared resources
// made when it is created, the layout, and the memory of the focus.
#include "quillory.h"

HWND Toolbar, TreeControl, StatusBar;
HMENU SHORTCUT_BOOK, SHORTCUT_SECTION, SHORTCUT_NOTE;
HCURSOR ArrowCursor, SplitterCursor, CopyCursor, NoDropCursor, BusyCursor;
HIMAGELIST TreeImages;
HICON TreeIcons[6];
UINT FindMessage;
int toolbarHeight;
HWND SavedFocus;

#define TREE_STYLE                                                                                 \
    (WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_BORDER | WS_VSCROLL |          \
     WS_HSCROLL | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS |               \
     TVS_SHOWSELALWAYS)

static HMENU LoadContextMenu(int resource)
{
    return GetSubMenu(LoadMenuA(AppInstance, MAKEINTRESOURCEA(resource)), 0);
}

static HCURSOR LoadOwnCursor(int resource)
{
    return LoadCursorA(AppInstance, MAKEINTRESOURCEA(resource));
}

// Icons 10 to 15 in order: book, open book, section, open section, note, open note.
static void CreateTreeImages(void)
{
    TreeImages = ImageList_Create(16, 16, ILC_MASK, 0, 2);
    for (int i = 0; i < 6; ++i) {
        TreeIcons[i] = LoadIconA(AppInstance, MAKEINTRESOURCEA(IDI_BOOK + i));
        ImageList_ReplaceIcon(TreeImages, -1, TreeIcons[i]);
    }
}

static LRESULT OnMainCreate(HWND window)
{
    MainWindow = window;
    SendMessageA(window, WM_SETICON, ICON_BIG,
                 (LPARAM)LoadIconA(AppInstance, MAKEINTRESOURCEA(IDI_PROGRAM)));
    SendMessageA(window, WM_SETICON, ICON_SMALL, 0);

    SHORTCUT_BOOK = LoadContextMenu(IDM_SHORTCUT_BOOK);
    SHORTCUT_SECTION = LoadContextMenu(IDM_SHORTCUT_SECTION);
    SHORTCUT_NOTE = LoadContextMenu(IDM_SHORTCUT_NOTE);

    FindMessage = RegisterWindowMessageA("commdlg_FindReplace");

    ArrowCursor = LoadCursorA(NULL, IDC_ARROW);
    SplitterCursor = LoadOwnCursor(IDCUR_SPLITTER);
    CopyCursor = LoadOwnCursor(IDCUR_COPY);
    NoDropCursor = LoadOwnCursor(IDCUR_NODROP);
    BusyCursor = LoadOwnCursor(IDCUR_BUSY);

    CreateTreeImages();

    TreeControl = CreateWindowExA(WS_EX_CLIENTEDGE, WC_TREEVIEWA, "", TREE_STYLE, 0, 0, 200,
                                  CW_USEDEFAULT, window, (HMENU)IDC_TREE, AppInstance, NULL);
    SendMessageA(TreeControl, TVM_SETIMAGELIST, TVSIL_NORMAL, (LPARAM)TreeImages);

    StatusBar = CreateStatusWindowA(WS_CHILD | WS_VISIBLE | CCS_BOTTOM, "", window, IDC_STATUSBAR);
    Toolbar = CreateMainToolbar(window);
    RightPanel = CreateRightPanel(window);
    return 0;
}

int MeasureToolbarHeight(void)
{
    SendMessageA(Toolbar, TB_AUTOSIZE, 0, 0);
    RECT client = {};
    GetClientRect(Toolbar, &client);
    toolbarHeight = client.bottom - client.top;
    return toolbarHeight;
}

int StatusBarHeight(void)
{
    RECT frame = {};
    GetWindowRect(StatusBar, &frame);
    return frame.bottom - frame.top;
}

// The columns xDivider and xDivider + 1 stay uncovered: that strip is the splitter.
void LayoutMainWindow(int width, int height)
{
    MeasureToolbarHeight();
    int s = StatusBarHeight();
    int middle = height - s - toolbarHeight;
    MoveWindow(StatusBar, 0, height - s, width, s, TRUE);
    MoveWindow(TreeControl, 0, toolbarHeight, xDivider, middle, TRUE);
    MoveWindow(RightPanel, xDivider + 2, toolbarHeight, width - xDivider - 2, middle, TRUE);
}

void RestoreSavedFocus(void)
{
    if (SavedFocus && (SavedFocus == TreeControl || SavedFocus == TextBox)) {
        SetFocus(SavedFocus);
        return;
    }
    SetFocus(TreeControl);
    SavedFocus = TreeControl;
}

// Leaving the window remembers the focus and ends any drag in progress;
// coming back gives the focus to the tree or the text box again.
static LRESULT OnMainActivate(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) != WA_INACTIVE) {
        KeepFindDialogInFront(MainWindow);
        RestoreSavedFocus();
        return 0;
    }
    KeepFindDialogInFront((HWND)lParam);
    SavedFocus = GetFocus();
    if (TreeDrag.active)
        CancelTreeDrag();
    if (SplitterState.dragging)
        EndSplitterDrag();
    return 0;
}

// The main window, RightPanel and InfoPanel draw nothing of their own.
LRESULT PaintNothing(HWND window)
{
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    return 0;
}

static LRESULT OnMainNotify(HWND window, WPARAM wParam, LPARAM lParam)
{
    NMHDR* header = (NMHDR*)lParam;
    if (header->code == TTN_NEEDTEXTA)
        return OnToolbarTipRequest((NMTTDISPINFOA*)lParam);
    if (header->idFrom == IDC_TREE)
        return OnTreeNotify(window, header);
    return DefWindowProcA(window, WM_NOTIFY, wParam, lParam);
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A registered number, so it cannot be a case label.
    if (FindMessage && message == FindMessage)
        return HandleFindReplace(window, wParam, lParam);

    switch (message) {
    case WM_CREATE:
        return OnMainCreate(window);
    case WM_SIZE:
        LayoutMainWindow(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_ACTIVATE:
        return OnMainActivate(wParam, lParam);
    case WM_ACTIVATEAPP: // another program's window was activated
        if (!wParam)
            KeepFindDialogInFront(NULL);
        return 0;
    case WM_PAINT:
        return PaintNothing(window);
    case WM_NOTIFY:
        return OnMainNotify(window, wParam, lParam);
    case WM_KEYDOWN:
        return OnSplitterKeyDown(window, wParam, lParam);
    case WM_COMMAND:
        return OnMainCommand(window, wParam, lParam);
    case WM_CONTEXTMENU:
        return OnMainContextMenu(window, wParam, lParam);
    case WM_INITMENUPOPUP:
        return OnInitMenuPopup(window, wParam, lParam);
    case WM_MENUSELECT:
        return OnMenuSelect(window, wParam, lParam);
    case WM_MOUSEMOVE:
        if (TreeDrag.active)
            return OnTreeDragMove(window, wParam, lParam);
        return OnSplitterMouseMove(window, wParam, lParam);
    case WM_LBUTTONDOWN:
        return OnSplitterButtonDown(window, wParam, lParam);
    case WM_LBUTTONUP:
        if (TreeDrag.active)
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

// Back to the state at start, for a new main window in the same process.
void ResetMainWindowState(void)
{
    Toolbar = TreeControl = StatusBar = NULL;
    SHORTCUT_BOOK = SHORTCUT_SECTION = SHORTCUT_NOTE = NULL;
    ArrowCursor = SplitterCursor = CopyCursor = NoDropCursor = BusyCursor = NULL;
    TreeImages = NULL;
    ZeroMemory(TreeIcons, sizeof TreeIcons);
    FindMessage = 0;
    toolbarHeight = 0;
    SavedFocus = NULL;
}
