// Dragging sections and notes in the tree: a plain drop moves the item onto a
// book or section, Ctrl held over the target makes it a copy. The tree starts
// the drag; MainWindow then holds the capture and its pointer messages come
// here. The target is whichever item carries the drop highlight.
#include "books/books.h"
#include "editor/editor.h"
#include "tree/tree.h"

#include <windowsx.h>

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
    SendMessageA(Store().tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&change));
}

// The highlight is asked for the usual way, and its state set on the items
// themselves where the tree refuses.
static void SetDropHighlight(HTREEITEM item)
{
    if (item == Store().drag.dropTarget)
        return;
    SendMessageA(Store().tree, TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(item));
    if (Store().drag.dropTarget)
        SetDropState(Store().drag.dropTarget, 0);
    if (item)
        SetDropState(item, TVIS_DROPHILITED);
    Store().drag.dropTarget = item;
}

// The drag image goes; the highlight stays for the caller to read.
static void EndDragImage(void)
{
    ImageList_DragLeave(Store().tree);
    ImageList_EndDrag();
    if (Store().drag.dragImage)
        ImageList_Destroy(Store().drag.dragImage);
    Store().drag.dragImage = nullptr;
}

static void EndDrag(void)
{
    ReleaseCapture();
    Store().drag.active = false;
}

LRESULT OnTreeBeginDrag(HWND window, NMTREEVIEWA* info)
{
    if (Editor().findReplaceDialog)
        return 0;
    SetFocus(Store().tree);
    HTREEITEM item = info->itemNew.hItem;
    Store().drag.dragImage = reinterpret_cast<HIMAGELIST>(
        SendMessageA(Store().tree, TVM_CREATEDRAGIMAGE, 0, reinterpret_cast<LPARAM>(item)));
    ImageList_BeginDrag(Store().drag.dragImage, 0, 0, 0);
    ImageList_DragEnter(Store().tree, info->ptDrag.x, info->ptDrag.y);
    SetCapture(window);
    Store().drag.dropTarget = nullptr;
    Store().drag.active = true;
    Store().drag.sourceItem = item;
    Store().drag.moveMode = true;
    return 0;
}

// The cursor for the pointer at point (TreeControl's client coordinates);
// over a book or section the mode follows Ctrl.
static HCURSOR TrackTarget(POINT point, WPARAM keys)
{
    if (!CanDrag(Store().drag.sourceItem))
        return Store().noDropCursor;
    TVHITTESTINFO hit = {};
    hit.pt = point;
    HTREEITEM item = reinterpret_cast<HTREEITEM>(
        SendMessageA(Store().tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (!item)
        return Store().noDropCursor;
    SetDropHighlight(item);
    if (!CanDropOn(item))
        return Store().noDropCursor;
    Store().drag.moveMode = !(keys & MK_CONTROL);
    return Store().drag.moveMode ? Store().arrowCursor : Store().copyCursor;
}

LRESULT OnTreeDragMove(HWND window, WPARAM wParam, LPARAM lParam)
{
    POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(window, &point);
    ScreenToClient(Store().tree, &point);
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
    HTREEITEM source = Store().drag.sourceItem;
    bool move = Store().drag.moveMode;
    if (!CanDrag(source) || !CanDropOn(target) ||
        !CheckNesting(Store().owner, ItemRecord(source), ItemRecord(target), move))
        return;
    SendMessageA(Store().tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(target));
    if (SelectedItem() != target)
        return; // the edit found no memory and stays with its item
    MoveOrCopyItem(Store().owner, ItemRecord(source), ItemRecord(target), move);
    RefreshInfoPanel();
}

// The drag is over before any warning shows, so no pointer message or
// command of the box's time finds it still running.
LRESULT OnTreeDrop(HWND, WPARAM, LPARAM)
{
    EndDragImage();
    HTREEITEM target = Store().drag.dropTarget;
    if (target)
        SetDropHighlight(nullptr);
    EndDrag();
    if (target)
        DropOn(target);
    return 0;
}

void CancelTreeDrag(void)
{
    EndDragImage();
    if (Store().drag.dropTarget)
        SetDropHighlight(nullptr);
    EndDrag();
}
