// The book information panel: six lines of facts about the selected book's
// file above TextBox, and the layout of RightPanel for each kind of selection.
#include "books/books.h"
#include "editor/editor.h"
#include "platform/owners.h"
#include "platform/ui.h"
#include "resources/resource.h"

#include "editor/infoformat.h"

#define INFO_LINE_BUFFER 400

static HFONT CreatePanelFont(HWND window)
{
    WindowDC dc(window);
    LOGFONTA font = {};
    font.lfHeight = -MulDiv(8, GetDeviceCaps(dc.Get(), LOGPIXELSY), 72);
    font.lfWeight = 400;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_CHARACTER_PRECIS;
    font.lfClipPrecision = CLIP_CHARACTER_PRECIS;
    lstrcpynA(font.lfFaceName, "MS Sans Serif", sizeof font.lfFaceName);
    return CreateFontIndirectA(&font);
}

static LRESULT OnInfoPanelCreate(HWND window)
{
    if (!Editor().panelFont)
        Editor().panelFont = CreatePanelFont(window);
    SendMessageA(window, WM_SETFONT, (WPARAM)Editor().panelFont, TRUE);
    for (int k = 0; k < INFO_LINE_COUNT; ++k) {
        Editor().infoLines[k] =
            CreateWindowExA(0, "static", "", WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window,
                            (HMENU)(INT_PTR)(IDC_INFO_FIRST_LINE + k), ProgramInstance(), nullptr);
        SendMessageA(Editor().infoLines[k], WM_SETFONT, (WPARAM)Editor().panelFont, TRUE);
    }
    return 0;
}

static LRESULT OnInfoPanelSize(LPARAM lParam)
{
    Editor().infoWidth = LOWORD(lParam);
    RefreshInfoPanel();
    return 0;
}

LRESULT CALLBACK InfoPanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return OnInfoPanelCreate(window);
    case WM_SIZE:
        return OnInfoPanelSize(lParam);
    case WM_PAINT:
        return PaintNothing(window);
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// Height of a line in the font MainWindow's device context holds.
static int InfoLineHeight(void)
{
    WindowDC dc(Editor().owner);
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc.Get(), &metrics);
    return metrics.tmHeight + metrics.tmInternalLeading;
}

// A refresh changes only what differs from what the panel shows: a move,
// even to the same place, and a text set, even to the same text, repaint.
static void PlaceWindow(HWND window, int x, int y, int width, int height)
{
    RECT place;
    GetWindowRect(window, &place);
    MapWindowPoints(nullptr, GetParent(window), (POINT*)&place, 2);
    if (place.left != x || place.top != y || place.right - place.left != width ||
        place.bottom - place.top != height)
        MoveWindow(window, x, y, width, height, TRUE);
}

static void ShowOrHide(HWND window, bool shown)
{
    if (((GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE) != 0) != shown)
        ShowWindow(window, shown ? SW_SHOW : SW_HIDE);
}

static void SetLineText(HWND line, const char* text)
{
    char shown[INFO_LINE_BUFFER];
    GetWindowTextA(line, shown, sizeof shown);
    if (lstrcmpA(shown, text) != 0)
        SetWindowTextA(line, text);
}

// Nothing is selected only while no book is open (the tree selects another
// item when the selected one goes): the empty pane says how to begin.
static void ShowNothing(void)
{
    if (GetWindowTextLengthA(Editor().textBox) != 0)
        SetWindowTextA(Editor().textBox, "");
    SendMessageA(Editor().textBox, EM_SETMODIFY, FALSE, 0);
    ShowOrHide(Editor().textBox, false);
    ShowOrHide(Editor().infoPanel, false);
    PlaceWindow(Editor().emptyHint, 0, 0, Editor().panelWidth, Editor().panelHeight);
    ShowOrHide(Editor().emptyHint, true);
}

static void ShowTextBoxAlone(void)
{
    PlaceWindow(Editor().textBox, 0, 0, Editor().panelWidth, Editor().panelHeight);
    ShowOrHide(Editor().emptyHint, false);
    ShowOrHide(Editor().infoPanel, false);
    ShowOrHide(Editor().textBox, true);
}

static void FormatInfoLines(const BookRecord& book, const char* title,
                            char lines[INFO_LINE_COUNT][INFO_LINE_BUFFER])
{
    const SYSTEMTIME& saved = book.savedTime;
    wsprintfA(lines[0], "Bookname: %s", title);
    wsprintfA(lines[1], "File name: %s", book.filePath);
    lstrcpyA(lines[2], book.modified ? "Modified: Yes" : "Modified: No");
    FormatFileSizeLine(lines[3], INFO_LINE_BUFFER, book.fileSize);
    FormatSavedTimeLine(lines[4], INFO_LINE_BUFFER, saved.wYear, saved.wMonth, saved.wDay,
                        saved.wHour, saved.wMinute);
    lstrcpyA(lines[5], book.hasPassword ? "Password present: Yes" : "Password present: No");
}

// Moving InfoPanel to a new size runs this refresh once more from its
// WM_SIZE; that inner run finds the panel at its size and lays the lines out
// with the new width, and this one then finds them in place. What changed is
// painted before the refresh returns.
static void ShowBook(const BookRecord& book, const char* title, int lineHeight)
{
    PlaceWindow(Editor().infoPanel, 0, 0, Editor().panelWidth, Editor().panelHeight / 3);
    PlaceWindow(Editor().textBox, 0, Editor().panelHeight / 3, Editor().panelWidth,
                (2 * Editor().panelHeight) / 3);
    for (int k = 0; k < INFO_LINE_COUNT; ++k)
        PlaceWindow(Editor().infoLines[k], 5, 10 + k * lineHeight, Editor().infoWidth - 5,
                    lineHeight);

    char lines[INFO_LINE_COUNT][INFO_LINE_BUFFER];
    FormatInfoLines(book, title, lines);
    for (int k = 0; k < INFO_LINE_COUNT; ++k)
        SetLineText(Editor().infoLines[k], lines[k]);

    ShowOrHide(Editor().emptyHint, false);
    ShowOrHide(Editor().infoPanel, true);
    ShowOrHide(Editor().textBox, true);
    UpdateWindow(Editor().infoPanel);
}

void RefreshInfoPanel(void)
{
    if (!Editor().infoPanel || !Editor().textBox) // RightPanel's children are still being created
        return;
    int lineHeight = InfoLineHeight();
    if (!Editor().session.itemSelected) {
        ShowNothing();
        return;
    }
    // An item without a record leaves the panels as they are.
    NodeRecord* record = ShownRecord();
    if (!record)
        return;
    char title[TITLE_BUFFER];
    RecordTitle(record, title);
    if (const BookRecord* book = AsBook(record))
        ShowBook(*book, title, lineHeight);
    else
        ShowTextBoxAlone();
}
