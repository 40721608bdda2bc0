// TreeControl's notifications to the main window: selection, the end of an
// in-place rename, branches expanding and collapsing, deleted items, the
// context menus, focus, and the hand-over of dragging.
#include "books/books.h"
#include "editor/editor.h"
#include "platform/ui.h"
#include "tree/tree.h"

#include <string.h>

static LRESULT PassOn(HWND window, NMHDR* header)
{
    return DefWindowProcA(window, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

// While the Find or Replace dialog works on the selected note, the selection
// stays where it is; so it does while an edit of the old item finds no room.
static LRESULT OnSelectionChanging(void)
{
    return Editor().findReplaceDialog != nullptr || !StoreEditBeforeLeaving();
}

// The new title is cut to RENAME_LIMIT bytes; the control's edit buffer is
// only read. Without memory for a longer title the old one stays, and the
// user is told.
static LRESULT OnEndLabelEdit(HWND window, NMTVDISPINFOA* info)
{
    const char* text = info->item.pszText;
    if (!text || !text[0])
        return PassOn(window, &info->hdr);
    NodeRecord* record = ItemRecord(info->item.hItem);
    if (!record)
        return 0;
    if (Store().tellingRenameRefused)
        return 0;
    char oldTitle[TITLE_BUFFER];
    RecordTitle(record, oldTitle);
    if (!SetItemTitle(record, text)) {
        Store().tellingRenameRefused = true;
        ShowMessage(Store().owner, MB_OK, "Not enough memory to rename this item.");
        Store().tellingRenameRefused = false;
        return 0;
    }
    MarkBookModified(record);
    RefreshInfoPanel();
    SortChildren(ParentRecord(record));
    if (strcmp(oldTitle, record->place.title) != 0)
        RecordRename(record, oldTitle);
    return 0;
}

// The menu of the item's kind, at a point on the screen; any other kind shows
// nothing.
static void ShowItemMenu(HTREEITEM item, POINT screen)
{
    NodeRecord* record = ItemRecord(item);
    if (record && record->kind >= KIND_BOOK && record->kind <= KIND_NOTE) {
        HMENU menu = Store().shortcuts[record->kind];
        if (menu)
            TrackPopupMenu(menu, 0, screen.x, screen.y, 0, Store().owner, nullptr);
    }
}

static LRESULT OnRightClick(void)
{
    POINT screen;
    GetCursorPos(&screen);
    TVHITTESTINFO hit = {};
    hit.pt = screen;
    ScreenToClient(Store().tree, &hit.pt);
    HTREEITEM item = reinterpret_cast<HTREEITEM>(
        SendMessageA(Store().tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (!item)
        return 0;
    SendMessageA(Store().tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    ShowItemMenu(item, screen);
    return 0;
}

// From the keyboard the message comes without a position (-1); the menu then
// opens below the selected item's title, scrolled into view first. A right
// click has shown its menu already and passes on.
LRESULT OnMainContextMenu(HWND window, WPARAM wParam, LPARAM lParam)
{
    HTREEITEM item = SelectedItem();
    if ((HWND)wParam != Store().tree || lParam != -1 || !item)
        return DefWindowProcA(window, WM_CONTEXTMENU, wParam, lParam);
    SendMessageA(Store().tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
    RECT title = {};
    // TVM_GETITEMRECT takes the item in the rectangle.
    LPARAM handle = reinterpret_cast<LPARAM>(item);
    memcpy(&title, &handle, sizeof handle);
    SendMessageA(Store().tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&title));
    POINT screen = {title.left, title.bottom};
    ClientToScreen(Store().tree, &screen);
    ShowItemMenu(item, screen);
    return 0;
}

// The control moves the selection out of a branch it collapses without a
// notification, which would leave TextBox showing the old item's edit: the
// branch is selected first as a click does, so the edit goes into its own
// record. False when the selection stayed (the edit found no memory, or Find
// is open): the collapse is refused, and where Wine's control collapses all
// the same, the branch keeps its items and the edit its record.
static bool SelectBranchBeforeCollapse(NodeRecord* record)
{
    NodeRecord* shown = ShownRecord();
    if (!shown || !IsAncestor(shown, record))
        return true;
    SendMessageA(Store().tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(record->item));
    return ShownRecord() == record;
}

// A branch expanding gets its children's items; refused when the control
// has no room for them. A branch collapsing over the selection takes it
// first; refused when it cannot.
static LRESULT OnItemExpanding(const NMTREEVIEWA* change)
{
    NodeRecord* record = reinterpret_cast<NodeRecord*>(change->itemNew.lParam);
    if (!record)
        return FALSE;
    if (ExpandAction(change) == TVE_COLLAPSE)
        return SelectBranchBeforeCollapse(record) ? FALSE : TRUE;
    return ShowChildren(record) ? FALSE : TRUE;
}

static void OnItemExpanded(const NMTREEVIEWA* change)
{
    NodeRecord* record = reinterpret_cast<NodeRecord*>(change->itemNew.lParam);
    if (record && ExpandAction(change) == TVE_COLLAPSE)
        HideChildren(record);
}

static void OnSelectionChanged(const NMTREEVIEWA* change)
{
    ShowNote(reinterpret_cast<NodeRecord*>(change->itemNew.lParam),
             change->itemNew.hItem != nullptr);
}

static LRESULT OnTreeFocus(void)
{
    RequestStatusRefresh(Store().owner);
    return 0;
}

// Any key but Ctrl ends a drag in progress; the key itself is handled as usual.
static LRESULT OnTreeKeyDown(HWND window, NMTVKEYDOWN* key)
{
    if (Store().drag.active && key->wVKey != VK_CONTROL)
        CancelTreeDrag();
    return PassOn(window, &key->hdr);
}

LRESULT OnTreeNotify(HWND window, NMHDR* header)
{
    if (header->hwndFrom != Store().tree)
        return PassOn(window, header);
    switch (header->code) {
    case TVN_SELCHANGINGA:
        return OnSelectionChanging();
    case TVN_SELCHANGEDA:
        OnSelectionChanged(reinterpret_cast<NMTREEVIEWA*>(header));
        return 0;
    case TVN_ENDLABELEDITA:
        return OnEndLabelEdit(window, reinterpret_cast<NMTVDISPINFOA*>(header));
    case TVN_DELETEITEMA:
        OnItemDeleted(reinterpret_cast<NMTREEVIEWA*>(header));
        return 0;
    case TVN_ITEMEXPANDINGA:
        return OnItemExpanding(reinterpret_cast<NMTREEVIEWA*>(header));
    case TVN_ITEMEXPANDEDA:
        OnItemExpanded(reinterpret_cast<NMTREEVIEWA*>(header));
        return 0;
    case TVN_GETDISPINFOA:
        AnswerChildrenQuestion(reinterpret_cast<NMTVDISPINFOA*>(header));
        return 0;
    case NM_RCLICK:
        return OnRightClick();
    case NM_SETFOCUS:
        return OnTreeFocus();
    case TVN_BEGINDRAGA:
        return OnTreeBeginDrag(window, reinterpret_cast<NMTREEVIEWA*>(header));
    case TVN_KEYDOWN:
        return OnTreeKeyDown(window, reinterpret_cast<NMTVKEYDOWN*>(header));
    default:
        return PassOn(window, header);
    }
}
