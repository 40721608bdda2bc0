// The books and sections of TreeControl mirrored into the tree of a dialog
// (the destination of a move or copy, the scope of a search). Notes are not
// mirrored, so a note can never be picked there.
#include "books/books.h"
#include "tree/tree.h"

#include <new>
#include <vector>

// One mirror item under parent: the item's title, images and its expanded
// and selected states; its parameter is the TreeControl item itself.
static HTREEITEM MirrorItem(HWND dialogTree, HTREEITEM item, HTREEITEM parent)
{
    char title[TITLE_BUFFER];
    title[0] = 0;
    TVITEMA source = {};
    source.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE;
    source.hItem = item;
    source.stateMask = TVIS_SELECTED | TVIS_EXPANDED;
    source.pszText = title;
    source.cchTextMax = TITLE_LIMIT;
    if (!SendMessageA(Store().tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&source)))
        return nullptr;
    title[TITLE_LIMIT] = 0;

    HTREEITEM mirror = InsertTreeItem(
        dialogTree, parent, TVI_LAST, TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM,
        title, source.iImage, source.iSelectedImage, reinterpret_cast<LPARAM>(item));
    if (!mirror)
        return nullptr;
    TVITEMA state = {};
    state.mask = TVIF_HANDLE | TVIF_STATE;
    state.hItem = mirror;
    state.stateMask = TVIS_SELECTED | TVIS_EXPANDED;
    state.state = source.state & state.stateMask;
    SendMessageA(dialogTree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&state));
    if (source.state & TVIS_SELECTED)
        SendMessageA(dialogTree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(mirror));
    return mirror;
}

// Where an enclosing run goes on once the branch below one of its items is done.
struct PendingRun {
    NodeRecord* next;
    HTREEITEM mirrorParent;
};

// Walks in TreeControl's order with a stack of its own: a book may nest its
// sections as deep as its file says.
void MirrorBooksAndSections(HWND dialogTree, HTREEITEM first, HTREEITEM parent)
{
    std::vector<PendingRun> pending;
    NodeRecord* current = first ? ItemRecord(first) : nullptr;
    HTREEITEM into = parent;
    try {
        while (current) {
            HTREEITEM mirror = nullptr;
            if (current->kind != KIND_NOTE)
                mirror = MirrorItem(dialogTree, current->item, into);
            // A book's run is the book alone.
            NodeRecord* following =
                current->kind == KIND_BOOK ? nullptr : NextSiblingRecord(current);
            NodeRecord* child = mirror ? FirstChildRecord(current) : nullptr;
            if (child) {
                pending.push_back({following, into});
                current = child;
                into = mirror;
                continue;
            }
            current = following;
            while (!current && !pending.empty()) {
                current = pending.back().next;
                into = pending.back().mirrorParent;
                pending.pop_back();
            }
        }
    } catch (const std::bad_alloc&) {
        // Out of memory for the walk's own stack: the mirror shows what it has.
    }
}
