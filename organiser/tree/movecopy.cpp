// Moving and copying the selected section or note to another book or
// section: the commands, the rules a destination must keep and the move or
// copy itself, which the destination dialog and a drop in the tree share.
#include "books/books.h"
#include "editor/editor.h"
#include "platform/ui.h"
#include "tree/tree.h"

// What goes wrong, in the order the checks meet it.
enum MoveCopyFault { ToSelf, ToParent, ToNested, TooDeep, OutOfMemory, FaultCount };

struct FaultTexts {
    const char* move;
    const char* copy;
    UINT flags;
};

static const FaultTexts kFaultTexts[FaultCount] = {
    {"Can't move to self", "Can't copy to self", MB_ICONWARNING},
    {"Can't move to parent item", "Can't copy to parent item", MB_ICONWARNING},
    {"Can't move to nested item", "Can't copy to nested item", MB_ICONWARNING},
    {"Can't move here: sections in a book can't nest more than %d levels deep.",
     "Can't copy here: sections in a book can't nest more than %d levels deep.", MB_ICONWARNING},
    {"Not enough memory to move these items.", "Not enough memory to copy these items.", MB_OK},
};

static void ShowFault(HWND owner, MoveCopyFault fault, bool move)
{
    const FaultTexts& texts = kFaultTexts[fault];
    ShowMessage(owner, texts.flags, move ? texts.move : texts.copy,
                static_cast<int>(kDeepestEntryDepth));
}

bool CheckNesting(HWND owner, const NodeRecord* source, const NodeRecord* destination, bool move)
{
    MoveCopyFault fault = FaultCount;
    if (destination == source)
        fault = ToSelf;
    else if (destination == ParentRecord(source))
        fault = ToParent;
    else if (IsAncestor(destination, source))
        fault = ToNested;
    if (fault == FaultCount)
        return true;
    ShowFault(owner, fault, move);
    return false;
}

bool MoveOrCopyItem(HWND owner, NodeRecord* source, NodeRecord* destination, bool move)
{
    NodeRecord* copy = nullptr;
    CopyResult result = CopySubtree(source, destination, true, &copy);
    if (result != Copied) {
        ShowFault(owner, result == CopyTooDeep ? TooDeep : OutOfMemory, move);
        return false;
    }
    MarkBookModified(destination);
    if (move)
        MarkBookModified(source);
    RecordMoveOrCopy(copy, source, move);
    return true;
}

// Books are neither moved nor copied; the dialog does the rest.
static void RunDestinationDialog(int move)
{
    RefreshInfoPanel();
    if (!CommitTextBox())
        return;
    NodeKind kind = SelectedKind();
    if (kind != KIND_SECTION && kind != KIND_NOTE)
        return;
    RequestStatusText(Store().owner, "");
    DestinationDialog(Store().owner, move);
    RefreshInfoPanel();
    RequestStatusRefresh(Store().owner);
}

LRESULT MoveSelected(HWND, WPARAM, LPARAM)
{
    RunDestinationDialog(1);
    return 0;
}

LRESULT CopySelected(HWND, WPARAM, LPARAM)
{
    RunDestinationDialog(0);
    return 0;
}
