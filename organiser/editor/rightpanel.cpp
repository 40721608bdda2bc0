// RightPanel, the container right of the splitter, and the set-up of the
// TextBox it holds: font and settings, the text limit, the subclass. The
// panel answers TextBox's notifications and paints it in the colour scheme.
#include "books/books.h"
#include "editor/editor.h"
#include "platform/owners.h"
#include "platform/ui.h"
#include "resources/resource.h"
#include "settings/settings.h"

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
    panelClass.hInstance = ProgramInstance();
    panelClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    panelClass.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    panelClass.lpszClassName = name;
    RegisterClassExA(&panelClass);
}

static HWND CreateChild(DWORD exStyle, const char* className, DWORD style, HWND parent, int id)
{
    return CreateWindowExA(exStyle, className, "", style, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, parent, (HMENU)(INT_PTR)id,
                           ProgramInstance(), nullptr);
}

// The stored settings when they pass their check, else the defaults, with
// the default font's height in the text box's pixels.
static void ApplySettings(HDC textBoxDC)
{
    if (LoadSettings(&Settings()))
        return;
    Settings() = DefaultSettings;
    Settings().font.lfHeight =
        -MulDiv(kDefaultFontPoints, GetDeviceCaps(textBoxDC, LOGPIXELSY), 72);
}

// FontSettings keeps six fields of the font; the others are always these.
static LOGFONTA FontFromSettings(void)
{
    LOGFONTA font = {};
    font.lfHeight = Settings().font.lfHeight;
    font.lfWidth = Settings().font.lfWidth;
    font.lfWeight = Settings().font.lfWeight;
    font.lfItalic = (BYTE)Settings().font.lfItalic;
    font.lfCharSet = (BYTE)Settings().font.lfCharSet;
    font.lfOutPrecision = OUT_CHARACTER_PRECIS;
    font.lfClipPrecision = CLIP_CHARACTER_PRECIS;
    lstrcpynA(font.lfFaceName, Settings().font.lfFaceName, sizeof font.lfFaceName);
    return font;
}

static void SetUpTextBox(void)
{
    LOGBRUSH black = {BS_SOLID, 0, 0};
    Editor().textBoxBrush = CreateBrushIndirect(&black); // stands in until the first colour request

    ApplySettings(WindowDC(Editor().textBox).Get());

    LOGFONTA font = FontFromSettings();
    ReplaceTextBoxFont(&font);
}

HWND CreateTextBox(HWND panel)
{
    DWORD style = Editor().wordWrap ? TEXT_BOX_STYLE & ~SIDEWAYS_STYLE : TEXT_BOX_STYLE;
    HWND box = CreateChild(WS_EX_CLIENTEDGE, "edit", style, panel, IDC_TEXTBOX);
    if (!box)
        return nullptr;
    if (Editor().textBoxFont)
        SendMessageA(box, WM_SETFONT, (WPARAM)Editor().textBoxFont, TRUE);
    SendMessageA(box, EM_LIMITTEXT, NOTE_LIMIT, 0);
    SubclassTextBox(box);
    return box;
}

static LRESULT OnRightPanelCreate(HWND window)
{
    RegisterPanelClass(INFO_PANEL_CLASS, InfoPanelProc);
    Editor().infoPanel =
        CreateChild(0, INFO_PANEL_CLASS, WS_CHILD | WS_VISIBLE, window, IDC_INFOPANEL);
    // Shown by RefreshInfoPanel while there is no book to show.
    Editor().emptyHint = CreateChild(0, "static", WS_CHILD | SS_CENTER | SS_CENTERIMAGE, window, 0);
    SetWindowTextA(Editor().emptyHint, EMPTY_WINDOW_HINT);
    SendMessageA(Editor().emptyHint, WM_SETFONT, (WPARAM)Editor().panelFont, FALSE);
    Editor().wordWrap = LoadFlagSetting(WORD_WRAP_SETTING);
    Editor().textBox = CreateTextBox(window);
    SetUpTextBox();
    return 0;
}

static LRESULT OnRightPanelSize(LPARAM lParam)
{
    Editor().panelWidth = LOWORD(lParam);
    Editor().panelHeight = HIWORD(lParam);
    RefreshInfoPanel();
    return 0;
}

static LRESULT OnRightPanelCommand(HWND window, WPARAM wParam, LPARAM lParam)
{
    if ((HWND)lParam != Editor().textBox)
        return DefWindowProcA(window, WM_COMMAND, wParam, lParam);
    switch (HIWORD(wParam)) {
    case EN_SETFOCUS:
        OnTextBoxFocus();
        // The main window keeps where the focus was.
        SendMessageA(Editor().owner, WM_COMMAND, wParam, lParam);
        RequestStatusRefresh(Editor().owner);
        return 0;
    case EN_CHANGE:
        OnTextBoxChange();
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
    if ((HWND)lParam != Editor().textBox)
        return DefWindowProcA(window, WM_CTLCOLOREDIT, wParam, lParam);
    HDC dc = (HDC)wParam;
    COLORREF text, background;
    SchemeColors(Settings().colorScheme, &text, &background);
    COLORREF nearest = GetNearestColor(dc, background);
    if (nearest != CLR_INVALID)
        background = nearest;
    SetBkColor(dc, background);
    SetTextColor(dc, text);

    if (Editor().textBoxBrush)
        DeleteObject(Editor().textBoxBrush);
    LOGBRUSH solid = {BS_SOLID, background, 0};
    Editor().textBoxBrush = CreateBrushIndirect(&solid);
    return (LRESULT)Editor().textBoxBrush;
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

static NoteEditor* Attached;

NoteEditor& Editor(void)
{
    return *Attached;
}

void AttachNoteEditor(NoteEditor* editor)
{
    Attached = editor;
}

NoteEditor::~NoteEditor()
{
    for (HGDIOBJ made : {(HGDIOBJ)textBoxFont, (HGDIOBJ)textBoxBrush, (HGDIOBJ)panelFont})
        if (made)
            DeleteObject(made);
}

HWND CreateRightPanel(NoteEditor* editor, HWND owner)
{
    editor->owner = owner;
    RegisterPanelClass(RIGHT_PANEL_CLASS, RightPanelProc);
    editor->rightPanel =
        CreateChild(0, RIGHT_PANEL_CLASS, WS_CHILD | WS_VISIBLE, owner, IDC_RIGHTPANEL);
    ShowWindow(editor->rightPanel, SW_SHOW);
    UpdateWindow(editor->rightPanel);
    return editor->rightPanel;
}
