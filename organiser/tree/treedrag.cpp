// Dragging sections and notes in the tree: a plain drop moves the item onto a
// book or section, Ctrl held over the target makes it a copy. The tree starts
// the drag; MainWindow then holds the capture and its pointer messages come
// here. The target is whichever item carries the drop highlight.
#include "quillory.h"

#include <windowsx.h>

TreeDragRecord TreeDrag;

// The item that carries the drop highlight, NULL for none. The tree's own
// record of it cannot be trusted: it names the dragged item once a drag
// starts, and TVM_SELECTITEM with TVGN_DROPHILITE does nothing when asked for
// the selected item, or for none while nothing is selected.
static HTREEITEM DropTarget;

static NodeKind KindOf(HTREEITEM item)
{
    NodeRecord* record = ItemRecord(item);
    return record ? record->kind : KIND_NONE;
}

static bool CanDrag(HTREEITEM item)
{
    return KindOf(item) != KIND_BOOK;
}

static bool CanDropOn(HTREEITEM item)
{
    return KindOf(item) != KIND_NOTE;
}

static void SetDropState(HTREEITEM item, UINT state)
{
    TVITEMA change = {};
    change.mask = TVIF_HANDLE | TVIF_STATE;
    change.hItem = item;
    change.stateMask = TVIS_DROPHILITED;
    change.state = state;
    SendMessageA(TreeControl, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&change));
}

// The highlight is asked for the usual way, and its state set on the items
// themselves where the tree refuses.
static void SetDropHighlight(HTREEITEM item)
{
    if (item == DropTarget)
        return;
    SendMessageA(TreeControl, TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(item));
    if (DropTarget)
        SetDropState(DropTarget, 0);
    if (item)
        SetDropState(item, TVIS_DROPHILITED);
    DropTarget = item;
}

// The drag image goes; the highlight stays for the caller to read.
static void EndDragImage(void)
{
    ImageList_DragLeave(TreeControl);
    ImageList_EndDrag();
    if (TreeDrag.dragImage)
        ImageList_Destroy(TreeDrag.dragImage);
    TreeDrag.dragImage = NULL;
}

static void EndDrag(void)
{
    ReleaseCapture();
    TreeDrag.active = false;
}

LRESULT OnTreeBeginDrag(HWND window, NMTREEVIEWA* info)
{
    if (FindReplaceDialog)
        return 0;
    SetFocus(TreeControl);
    HTREEITEM item = info->itemNew.hItem;
    TreeDrag.dragImage = reinterpret_cast<HIMAGELIST>(
        SendMessageA(TreeControl, TVM_CREATEDRAGIMAGE, 0, reinterpret_cast<LPARAM>(item)));
    ImageList_BeginDrag(TreeDrag.dragImage, 0, 0, 0);
    ImageList_DragEnter(TreeControl, info->ptDrag.x, info->ptDrag.y);
    SetCapture(window);
    DropTarget = NULL;
    TreeDrag.active = true;
    TreeDrag.sourceItem = item;
    TreeDrag.moveMode = true;
    return 0;
}

// The cursor for the pointer at point (TreeControl's client coordinates);
// over a book or section the mode follows Ctrl.
static HCURSOR TrackTarget(POINT point, WPARAM keys)
{
    if (!CanDrag(TreeDrag.sourceItem))
        return NoDropCursor;
    TVHITTESTINFO hit = {};
    hit.pt = point;
    HTREEITEM item = reinterpret_cast<HTREEITEM>(
        SendMessageA(TreeControl, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (!item)
        return NoDropCursor;
    SetDropHighlight(item);
    if (!CanDropOn(item))
        return NoDropCursor;
    TreeDrag.moveMode = !(keys & MK_CONTROL);
    return TreeDrag.moveMode ? ArrowCursor : CopyCursor;
}

LRESULT OnTreeDragMove(HWND window, WPARAM wParam, LPARAM lParam)
{
    POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(window, &point);
    ScreenToClient(TreeControl, &point);
    ImageList_DragMove(point.x, point.y);
    ImageList_DragShowNolock(FALSE);
    SetCursor(TrackTarget(point, wParam));
    ImageList_DragShowNolock(TRUE);
    return 0;
}

// The drop commits any pending edit through the selection of the target, so
// the copy made next holds it.
static void DropOn(HTREEITEM target)
{
    HTREEITEM source = TreeDrag.sourceItem;
    bool move = TreeDrag.moveMode;
    if (!CanDrag(source) || !CanDropOn(target) || !CheckNesting(MainWindow, source, target, move))
        return;
    SendMessageA(TreeControl, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(target));
    if (SelectedItem() != target)
        return; // the edit found no memory and stays with its item
    MoveOrCopyItem(MainWindow, source, target, move);
    RefreshInfoPanel();
}

// The drag is over before any warning shows, so no pointer message or
// command of the box's time finds it still running.
LRESULT OnTreeDrop(HWND, WPARAM, LPARAM)
{
    EndDragImage();
    HTREEITEM target = DropTarget;
    if (target)
        SetDropHighlight(NULL);
    EndDrag();
    if (target)
        DropOn(target);
    return 0;
}

void CancelTreeDrag(void)
{
    EndDragImage();
    if (DropTarget)
        SetDropHighlight(NULL);
    EndDrag();
}

// Back to the state at start, for a new main window in the same process.
void ResetTreeDragState(void)
{
    TreeDrag = TreeDragRecord{};
    DropTarget = NULL;
}
