// The About box: the program's name in blue on white, its version and
// purpose in green on black, and the maker's web page and e-mail address as
// two links that light up under the pointer and open with a click, the box
// staying open.
#include "platform/owners.h"
#include "platform/ui.h"
#include "resources/resource.h"
#include "shell/shell.h"

static const COLORREF kGreen = RGB(0, 255, 0);
static const COLORREF kBlue = RGB(0, 0, 255);

struct AboutLink {
    int control;
    const char* text;   // shown in the box
    const char* target; // handed to the shell
    bool highlighted;   // kept from one box to the next
};

static AboutLink Links[] = {
    {IDC_ABOUT_WEBPAGE, ABOUT_WEBPAGE, ABOUT_WEBPAGE, false},
    {IDC_ABOUT_EMAIL, ABOUT_EMAIL, "mailto:" ABOUT_EMAIL, false},
};

// What the box makes when it opens. It lives in ShowAboutBox, so the fonts
// and the picture are deleted once the box has ended, however it ended.
struct AboutObjects {
    GdiObject<HFONT> highlightFont;
    GdiObject<HFONT> titleFont;
    GdiObject<HBITMAP> picture;
};

static AboutLink* LinkOfControl(HWND box, HWND control)
{
    for (AboutLink& link : Links)
        if (control && control == GetDlgItem(box, link.control))
            return &link;
    return nullptr;
}

// The statics take no mouse input, so the box finds the one under the pointer.
static AboutLink* LinkUnderPointer(HWND box, LPARAM lParam)
{
    POINT point = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
    return LinkOfControl(box, ChildWindowFromPoint(box, point));
}

static const AboutObjects* ObjectsOf(HWND box)
{
    return reinterpret_cast<const AboutObjects*>(GetWindowLongPtrA(box, DWLP_USER));
}

static HGDIOBJ LinkFont(HWND box, const AboutLink& link)
{
    return link.highlighted ? (HGDIOBJ)ObjectsOf(box)->highlightFont.Get()
                            : GetStockObject(DEFAULT_GUI_FONT);
}

// The font is also given to the control itself: some static controls select
// their own font only after asking their parent for the colours.
static void RedrawLink(HWND box, const AboutLink& link, bool now)
{
    HWND control = GetDlgItem(box, link.control);
    SendMessageA(control, WM_SETFONT, (WPARAM)LinkFont(box, link), FALSE);
    InvalidateRect(control, nullptr, TRUE);
    if (now)
        UpdateWindow(control);
}

static INT_PTR OnAboutInit(HWND box, LPARAM lParam)
{
    AboutObjects* objects = reinterpret_cast<AboutObjects*>(lParam);
    SetWindowLongPtrA(box, DWLP_USER, lParam);
    objects->picture.Reset(LoadBitmapA(ProgramInstance(), MAKEINTRESOURCEA(IDB_ABOUT)));
    SendDlgItemMessageA(box, IDC_ABOUT_PICTURE, STM_SETIMAGE, IMAGE_BITMAP,
                        (LPARAM)objects->picture.Get());
    LOGFONTA font;
    GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    font.lfUnderline = TRUE;
    objects->highlightFont.Reset(CreateFontIndirectA(&font));
    WindowDC titleDC(GetDlgItem(box, IDC_ABOUT_TITLE));
    font.lfHeight = -MulDiv(20, GetDeviceCaps(titleDC.Get(), LOGPIXELSY), 72);
    font.lfWeight = 900;
    font.lfUnderline = FALSE;
    lstrcpyA(font.lfFaceName, "Arial");
    objects->titleFont.Reset(CreateFontIndirectA(&font));
    SendDlgItemMessageA(box, IDC_ABOUT_TITLE, WM_SETFONT, (WPARAM)objects->titleFont.Get(), FALSE);
    for (const AboutLink& link : Links) {
        SetDlgItemTextA(box, link.control, link.text);
        SendDlgItemMessageA(box, link.control, WM_SETFONT, (WPARAM)LinkFont(box, link), FALSE);
    }
    return TRUE;
}

// The blue title could hardly be read on black: it stands on a white plate
// of its own.
static INT_PTR OnAboutStaticColor(HWND box, HDC dc, HWND control)
{
    COLORREF colour = kGreen;
    int background = BLACK_BRUSH;
    if (const AboutLink* link = LinkOfControl(box, control)) {
        SelectObject(dc, LinkFont(box, *link));
        colour = link->highlighted ? kBlue : kGreen;
    } else if (control == GetDlgItem(box, IDC_ABOUT_TITLE)) {
        SelectObject(dc, ObjectsOf(box)->titleFont.Get());
        colour = kBlue;
        background = WHITE_BRUSH;
    }
    SetTextColor(dc, colour);
    SetBkMode(dc, TRANSPARENT);
    return (INT_PTR)GetStockObject(background);
}

// Over a link only that link is highlighted, at once; elsewhere no link is,
// from the next paint on. The pointer's shape never changes.
static INT_PTR OnAboutMouseMove(HWND box, LPARAM lParam)
{
    AboutLink* over = LinkUnderPointer(box, lParam);
    for (AboutLink& link : Links) {
        if (&link == over || !link.highlighted)
            continue;
        link.highlighted = false;
        RedrawLink(box, link, over != nullptr);
    }
    if (!over)
        return FALSE;
    if (!over->highlighted) {
        over->highlighted = true;
        RedrawLink(box, *over, true);
    }
    return TRUE;
}

static INT_PTR OnAboutButtonUp(HWND box, LPARAM lParam)
{
    const AboutLink* link = LinkUnderPointer(box, lParam);
    if (!link)
        return FALSE;
    ShellOpen(box, "open", link->target, nullptr, nullptr, SW_SHOWNORMAL);
    return TRUE;
}

static INT_PTR CALLBACK AboutBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnAboutInit(box, lParam);
    case WM_CTLCOLORDLG:
        return (INT_PTR)GetStockObject(BLACK_BRUSH);
    case WM_CTLCOLORSTATIC:
        return OnAboutStaticColor(box, (HDC)wParam, (HWND)lParam);
    case WM_MOUSEMOVE:
        return OnAboutMouseMove(box, lParam);
    case WM_LBUTTONUP:
        return OnAboutButtonUp(box, lParam);
    case WM_COMMAND:
        if (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL)
            return FALSE;
        EndDialog(box, LOWORD(wParam) == IDOK ? 1 : 0);
        return TRUE;
    case WM_CLOSE:
        EndDialog(box, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

void ShowAboutBox(HWND owner)
{
    AboutObjects objects;
    DialogBoxParamA(ProgramInstance(), MAKEINTRESOURCEA(IDD_ABOUT), owner, AboutBoxProc,
                    (LPARAM)&objects);
}
