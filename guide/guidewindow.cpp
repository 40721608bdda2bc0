// The viewer's window: the topic list on the left, the read-only text of the
// selected topic on the right. Its procedure looks each message up in a
// table of handlers; the rest go to DefWindowProcA.
#include "guide.h"

#include <commctrl.h>

static HWND TopicList, TopicView;
static HFONT TopicFont;
static HIMAGELIST TopicImages;
static HICON GuideIcon;
static HWND RememberedFocus; // TopicList or TopicView, given back on activation

static void CreateTopicList(HWND window)
{
    TopicList =
        CreateWindowExA(WS_EX_CLIENTEDGE, WC_LISTVIEWA, "",
                        WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | LVS_REPORT |
                            LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER,
                        0, 0, CW_USEDEFAULT, CW_USEDEFAULT, window, (HMENU)(UINT_PTR)IDC_TOPIC_LIST,
                        GuideInstance, nullptr);
    TopicImages = ImageList_Create(16, 16, ILC_MASK, 0, 2);
    ImageList_ReplaceIcon(TopicImages, -1, GuideIcon);
    SendMessageA(TopicList, LVM_SETIMAGELIST, LVSIL_SMALL, (LPARAM)TopicImages);
}

static void CreateTopicView(HWND window)
{
    TopicView = CreateWindowExA(WS_EX_CLIENTEDGE, "edit", "",
                                WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL |
                                    ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN,
                                150, 0, CW_USEDEFAULT, CW_USEDEFAULT, window,
                                (HMENU)(UINT_PTR)IDC_TOPIC_VIEW, GuideInstance, nullptr);
    LOGFONTA font = {};
    HDC dc = GetDC(TopicView);
    font.lfHeight = -MulDiv(9, GetDeviceCaps(dc, LOGPIXELSY), 72);
    ReleaseDC(TopicView, dc);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_CHARACTER_PRECIS;
    font.lfClipPrecision = CLIP_CHARACTER_PRECIS;
    lstrcpyA(font.lfFaceName, "Courier New");
    TopicFont = CreateFontIndirectA(&font);
    SendMessageA(TopicView, WM_SETFONT, (WPARAM)TopicFont, TRUE);
    SendMessageA(TopicView, EM_LIMITTEXT, 65535, 0);
    SendMessageA(TopicView, EM_SETREADONLY, TRUE, 0);
}

// Selecting the first topic makes the list report the change at once, so its
// text is in the view before the window is first shown.
static void FillTopicList(void)
{
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_SUBITEM;
    column.pszText = const_cast<char*>("Col 1");
    column.iSubItem = 0;
    SendMessageA(TopicList, LVM_INSERTCOLUMNA, 0, (LPARAM)&column);
    for (int i = 0; i < GuideTopicCount; ++i) {
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
        item.iItem = i;
        item.pszText = const_cast<char*>(GuideTopics[i].title);
        item.iImage = 0;
        item.lParam = (LPARAM)GuideTopics[i].resource;
        SendMessageA(TopicList, LVM_INSERTITEMA, 0, (LPARAM)&item);
    }
    SendMessageA(TopicList, LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE);
    LVITEMA first = {};
    first.stateMask = first.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(TopicList, LVM_SETITEMSTATE, 0, (LPARAM)&first);
}

static LRESULT OnCreate(HWND window, WPARAM, LPARAM)
{
    GuideIcon = LoadIconA(GuideInstance, MAKEINTRESOURCEA(IDI_GUIDE));
    SendMessageA(window, WM_SETICON, ICON_BIG, (LPARAM)GuideIcon);
    SendMessageA(window, WM_SETICON, ICON_SMALL, (LPARAM)GuideIcon);
    CreateTopicList(window);
    CreateTopicView(window);
    FillTopicList();
    // The list gets the focus when the window is first activated. Given
    // here, while the window is still hidden, the focus would activate it
    // before it is the foreground window, and Wine would then draw its
    // caption as inactive for as long as it stays active.
    RememberedFocus = TopicList;
    return 0;
}

// Exit posts WM_DESTROY, whose handler ends the message loop.
static LRESULT OnCommand(HWND window, WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case CMD_GUIDE_EXIT:
        PostMessageA(window, WM_DESTROY, 0, 0);
        return 0;
    case CMD_GUIDE_ABOUT:
        MessageBoxA(window, "This is help for Quillory", "About", MB_ICONINFORMATION);
        return 0;
    default:
        return DefWindowProcA(window, WM_COMMAND, wParam, lParam);
    }
}

static LRESULT OnPaint(HWND window, WPARAM, LPARAM)
{
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    return 0;
}

// The list takes a fifth of the width, the view the rest; divisions truncate.
static LRESULT OnSize(HWND, WPARAM, LPARAM lParam)
{
    int width = LOWORD(lParam), height = HIWORD(lParam);
    MoveWindow(TopicList, 0, 0, width / 5, height, TRUE);
    MoveWindow(TopicView, width / 5, 0, (4 * width) / 5, height, TRUE);
    return 0;
}

static LRESULT OnDestroy(HWND, WPARAM, LPARAM)
{
    DeleteObject(TopicFont);
    PostQuitMessage(0);
    return 0;
}

// Every change the list reports loads the selected topic again; a change
// that leaves nothing selected changes nothing.
static LRESULT OnNotify(HWND window, WPARAM wParam, LPARAM lParam)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom != IDC_TOPIC_LIST)
        return DefWindowProcA(window, WM_NOTIFY, wParam, lParam);
    if (header->code != (UINT)LVN_ITEMCHANGED)
        return 0;
    int selected = (int)SendMessageA(TopicList, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED);
    if (selected < 0)
        return DefWindowProcA(window, WM_NOTIFY, wParam, lParam);
    char title[260] = "";
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = selected;
    item.pszText = title;
    item.cchTextMax = sizeof title;
    SendMessageA(TopicList, LVM_GETITEMA, 0, (LPARAM)&item);
    LoadTopicText(TopicView, (DWORD)item.lParam);
    return 0;
}

static LRESULT OnActivate(HWND, WPARAM wParam, LPARAM)
{
    if (LOWORD(wParam) == WA_INACTIVE) {
        RememberedFocus = GetFocus();
        return 0;
    }
    if (RememberedFocus != TopicList && RememberedFocus != TopicView)
        RememberedFocus = TopicList;
    SetFocus(RememberedFocus);
    return 0;
}

typedef LRESULT (*GuideHandler)(HWND window, WPARAM wParam, LPARAM lParam);

struct GuideMessage {
    UINT message;
    GuideHandler handler;
};

static const GuideMessage kGuideMessages[] = {
    {WM_CREATE, OnCreate},   {WM_COMMAND, OnCommand}, {WM_PAINT, OnPaint},       {WM_SIZE, OnSize},
    {WM_DESTROY, OnDestroy}, {WM_NOTIFY, OnNotify},   {WM_ACTIVATE, OnActivate},
};

LRESULT CALLBACK GuideWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    for (const GuideMessage& entry : kGuideMessages)
        if (entry.message == message)
            return entry.handler(window, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}
