// The splitter between TreeControl and RightPanel: the pointer changes over
// the strip, a press starts a drag that inverts a 3-pixel band, and the
// release lays the two out again around the new position.
#include "editor/editor.h"
#include "settings/settings.h"
#include "shell/shell.h"
#include "tree/tree.h"

#include "platform/owners.h"

#include <windowsx.h>

#define GRAB_WIDTH 3 // pixels left of RightPanel where the splitter can be grabbed
#define BAND_WIDTH 3

// In screen coordinates, from 3 pixels left of RightPanel up to its left edge.
static bool InGrabZone(HWND window, LPARAM lParam)
{
    RECT panel = {};
    GetWindowRect(Editor().rightPanel, &panel);
    RECT zone = {panel.left - GRAB_WIDTH, panel.top, panel.left, panel.bottom};
    POINT pointer = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(window, &pointer);
    return PtInRect(&zone, pointer) != FALSE;
}

// Holding the capture while hovering lets the window see the pointer leave.
static LRESULT OnSplitterHover(HWND window, WPARAM wParam, LPARAM lParam)
{
    if (InGrabZone(window, lParam)) {
        if (GetCursor() != Main().splitterCursor) {
            SetCursor(Main().splitterCursor);
            if (GetCapture() != window)
                SetCapture(window);
        }
        return 0;
    }
    SetCursor(Main().arrowCursor);
    if (GetCapture() == window && !(wParam & MK_LBUTTON))
        ReleaseCapture();
    return DefWindowProcA(window, WM_MOUSEMOVE, wParam, lParam);
}

// The band at the old position is inverted back and a new one drawn; the
// first move also inverts one at the press position, which stays on screen
// until that area is repainted.
static LRESULT MoveSplitterBand(HWND window, LPARAM lParam)
{
    RECT client = {};
    GetClientRect(window, &client);
    int bandHeight = client.bottom - Main().toolbarHeight - StatusBarHeight();
    int x = GET_X_LPARAM(lParam);
    WindowDC dc(window);
    PatBlt(dc.Get(), Main().splitter.bandX, Main().toolbarHeight, BAND_WIDTH, bandHeight,
           DSTINVERT);
    PatBlt(dc.Get(), x, Main().toolbarHeight, BAND_WIDTH, bandHeight, DSTINVERT);
    Main().splitter.bandX = x;
    return 0;
}

LRESULT OnSplitterMouseMove(HWND window, WPARAM wParam, LPARAM lParam)
{
    if (Main().splitter.dragging)
        return MoveSplitterBand(window, lParam);
    return OnSplitterHover(window, wParam, lParam);
}

// MainWindow only gets presses on its own strip or while it holds the
// hover capture, so there is nothing to hit-test.
LRESULT OnSplitterButtonDown(HWND window, WPARAM, LPARAM lParam)
{
    Main().splitter.bandX = GET_X_LPARAM(lParam);
    SetCapture(window);
    SetCursor(Main().splitterCursor);
    SetFocus(window);
    Main().splitter.dragging = true;
    return 0;
}

// The release point kept DIVIDER_MARGIN from both client edges (the left one
// winning in a window too narrow for both), so that the divider written at
// exit is one the next start accepts.
static int KeptReleaseX(int x, int clientWidth)
{
    if (x > clientWidth - DIVIDER_MARGIN)
        x = clientWidth - DIVIDER_MARGIN;
    return x < DIVIDER_MARGIN ? DIVIDER_MARGIN : x;
}

// The strip ends up at columns x - 1 and x, with the children one pixel
// shorter than WM_SIZE makes them, until the next WM_SIZE.
LRESULT OnSplitterButtonUp(HWND window, WPARAM wParam, LPARAM lParam)
{
    if (GetCapture() != window)
        return DefWindowProcA(window, WM_LBUTTONUP, wParam, lParam);
    MeasureToolbarHeight();
    RECT client = {};
    GetClientRect(window, &client);
    int x = KeptReleaseX(GET_X_LPARAM(lParam), client.right);
    int s1 = StatusBarHeight() + 1;
    int middle = client.bottom - s1 - Main().toolbarHeight;
    MoveWindow(Store().tree, 0, Main().toolbarHeight, x - 1, middle, TRUE);
    RECT tree = {};
    GetWindowRect(Store().tree, &tree);
    Settings().xDivider = tree.right - tree.left + 1;
    MoveWindow(Editor().rightPanel, x + 1, Main().toolbarHeight,
               client.right - Settings().xDivider - 1, middle, TRUE);
    EndSplitterDrag();
    RestoreSavedFocus();
    return 0;
}

// Esc drops the drag and repaints away the band; the focus stays on MainWindow.
LRESULT OnSplitterKeyDown(HWND window, WPARAM wParam, LPARAM lParam)
{
    if (wParam != VK_ESCAPE || !Main().splitter.dragging)
        return DefWindowProcA(window, WM_KEYDOWN, wParam, lParam);
    EndSplitterDrag();
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    return 0;
}

void EndSplitterDrag(void)
{
    ReleaseCapture();
    SetCursor(Main().arrowCursor);
    Main().splitter.dragging = false;
}
