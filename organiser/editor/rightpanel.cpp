// RightPanel, the container right of the splitter, and the set-up of the
// TextBox it holds: font and settings, the text limit, the subclass. The
// panel answers TextBox's notifications and paints it in the colour scheme.
#include "quillory.h"

HWND RightPanel, InfoPanel, TextBox;
HFONT TextBoxFont;
HBRUSH TextBoxBrush;
int panelWidth, panelHeight;

// Lines do not wrap; long lines scroll sideways. With word wrap on, the two
// horizontal styles go and lines wrap at the edge.
#define TEXT_BOX_STYLE                                                                             \
    (WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | \
     ES_AUTOHSCROLL | ES_NOHIDESEL | ES_WANTRETURN)
#define SIDEWAYS_STYLE (WS_HSCROLL | ES_AUTOHSCROLL)

static void RegisterPanelClass(const char* name, WNDPROC procedure)
{
    WNDCLASSEXA panelClass = {};
    panelClass.cbSize = sizeof panelClass;
    panelClass.lpfnWndProc = procedure;
    panelClass.hInstance = AppInstance;
    panelClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
    panelClass.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    panelClass.lpszClassName = name;
    RegisterClassExA(&panelClass);
}

static HWND CreateChild(DWORD exStyle, const char* className, DWORD style, HWND parent, int id)
{
    return CreateWindowExA(exStyle, className, "", style, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, parent, (HMENU)(INT_PTR)id, AppInstance,
                           NULL);
}

// The settings as LoadSettings left them, or the defaults when it failed;
// either way they end up in FontSettings, ColorScheme and xDivider.
static void ApplySettings(HDC textBoxDC)
{
    if (LoadSettings()) {
        ColorScheme = stagedColorScheme;
        xDivider = stagedDivider;
        return;
    }
    FontSettings.lfHeight = -MulDiv(9, GetDeviceCaps(textBoxDC, LOGPIXELSY), 72);
    FontSettings.lfWidth = 0;
    FontSettings.lfWeight = 400;
    FontSettings.lfItalic = 0;
    FontSettings.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(FontSettings.lfFaceName, "Courier New", sizeof FontSettings.lfFaceName);
    ColorScheme = CMD_SCHEME_FIRST;
    xDivider = 200;
}

// FontSettings keeps six fields of the font; the others are always these.
static LOGFONTA FontFromSettings(void)
{
    LOGFONTA font = {};
    font.lfHeight = FontSettings.lfHeight;
    font.lfWidth = FontSettings.lfWidth;
    font.lfWeight = FontSettings.lfWeight;
    font.lfItalic = (BYTE)FontSettings.lfItalic;
    font.lfCharSet = (BYTE)FontSettings.lfCharSet;
    font.lfOutPrecision = OUT_CHARACTER_PRECIS;
    font.lfClipPrecision = CLIP_CHARACTER_PRECIS;
    lstrcpynA(font.lfFaceName, FontSettings.lfFaceName, sizeof font.lfFaceName);
    return font;
}

static void SetUpTextBox(void)
{
    LOGBRUSH black = {BS_SOLID, 0, 0};
    TextBoxBrush = CreateBrushIndirect(&black); // stands in until the first colour request

    ApplySettings(WindowDC(TextBox).Get());

    LOGFONTA font = FontFromSettings();
    ReplaceTextBoxFont(&font);
}

HWND CreateTextBox(HWND panel)
{
    DWORD style = WordWrap ? TEXT_BOX_STYLE & ~SIDEWAYS_STYLE : TEXT_BOX_STYLE;
    HWND box = CreateChild(WS_EX_CLIENTEDGE, "edit", style, panel, IDC_TEXTBOX);
    if (!box)
        return NULL;
    if (TextBoxFont)
        SendMessageA(box, WM_SETFONT, (WPARAM)TextBoxFont, TRUE);
    SendMessageA(box, EM_LIMITTEXT, NOTE_LIMIT, 0);
    SubclassTextBox(box);
    return box;
}

static LRESULT OnRightPanelCreate(HWND window)
{
    RegisterPanelClass(INFO_PANEL_CLASS, InfoPanelProc);
    InfoPanel = CreateChild(0, INFO_PANEL_CLASS, WS_CHILD | WS_VISIBLE, window, IDC_INFOPANEL);
    WordWrap = LoadWordWrap();
    TextBox = CreateTextBox(window);
    SetUpTextBox();
    return 0;
}

static LRESULT OnRightPanelSize(LPARAM lParam)
{
    panelWidth = LOWORD(lParam);
    panelHeight = HIWORD(lParam);
    RefreshInfoPanel();
    return 0;
}

static LRESULT OnRightPanelCommand(HWND window, WPARAM wParam, LPARAM lParam)
{
    if ((HWND)lParam != TextBox)
        return DefWindowProcA(window, WM_COMMAND, wParam, lParam);
    switch (HIWORD(wParam)) {
    case EN_SETFOCUS:
        SavedFocus = TextBox;
        RefreshStatusText();
        return 0;
    case EN_ERRSPACE:
    case EN_MAXTEXT:
        ShowMessage(window, MB_ICONWARNING, NOTE_SIZE_WARNING);
        return 0;
    default:
        return DefWindowProcA(window, WM_COMMAND, wParam, lParam);
    }
}

// Paints TextBox in the current scheme. Every request makes a new brush and
// deletes the one before, so exactly one text box brush exists.
static LRESULT OnTextBoxColor(HWND window, WPARAM wParam, LPARAM lParam)
{
    if ((HWND)lParam != TextBox)
        return DefWindowProcA(window, WM_CTLCOLOREDIT, wParam, lParam);
    HDC dc = (HDC)wParam;
    COLORREF text, background;
    SchemeColors(ColorScheme, &text, &background);
    COLORREF nearest = GetNearestColor(dc, background);
    if (nearest != CLR_INVALID)
        background = nearest;
    SetBkColor(dc, background);
    SetTextColor(dc, text);

    if (TextBoxBrush)
        DeleteObject(TextBoxBrush);
    LOGBRUSH solid = {BS_SOLID, background, 0};
    TextBoxBrush = CreateBrushIndirect(&solid);
    return (LRESULT)TextBoxBrush;
}

static LRESULT CALLBACK RightPanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return OnRightPanelCreate(window);
    case WM_SIZE:
        return OnRightPanelSize(lParam);
    case WM_PAINT:
        return PaintNothing(window);
    case WM_COMMAND:
        return OnRightPanelCommand(window, wParam, lParam);
    case WM_CTLCOLOREDIT:
        return OnTextBoxColor(window, wParam, lParam);
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

HWND CreateRightPanel(HWND owner)
{
    RegisterPanelClass(RIGHT_PANEL_CLASS, RightPanelProc);
    RightPanel = CreateChild(0, RIGHT_PANEL_CLASS, WS_CHILD | WS_VISIBLE, owner, IDC_RIGHTPANEL);
    ShowWindow(RightPanel, SW_SHOW);
    UpdateWindow(RightPanel);
    return RightPanel;
}

// Back to the state at start, for a new main window in the same process.
void ResetRightPanelState(void)
{
    RightPanel = InfoPanel = TextBox = NULL;
    TextBoxFont = NULL;
    TextBoxBrush = NULL;
    panelWidth = panelHeight = 0;
}
