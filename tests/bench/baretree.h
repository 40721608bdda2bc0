// The big-books benchmark's floor for the tree: a bare tree view beside the
// organiser's, holding as many of the book's items as TreeControl does.
#pragma once

#include "bigbooks.h"

#include "harness.h"

#include <string>
#include <vector>

// A tree view of TreeControl's style, images and size beside a bare edit
// control of TextBox's, holding the book's entries as items: the shown ones
// (each ancestor expanded), then others in tree order until it holds as many
// items as it is told. It stays for the whole process, so that its items are
// inserted once: the process ends without destroying it, since deleting a
// million items would take longer than everything measured.
class BareTree {
  public:
    explicit BareTree(const MemoryBook& book)
        : book_(book), parents_(ParentsOf(book)), items_(book.entries.size()),
          expanded_(book.entries.size()), hasChildren_(book.entries.size())
    {
        for (size_t e = 0; e < parents_.size(); e++)
            if (parents_[e] != kNoParent)
                hasChildren_[parents_[e]] = 1;
        RECT area, text;
        GetWindowRect(Store().tree, &area);
        GetWindowRect(Editor().textBox, &text);
        int treeWidth = area.right - area.left, height = area.bottom - area.top;
        int textWidth = text.right - text.left;
        host_ = CreateWindowExA(0, "STATIC", "floor", WS_OVERLAPPEDWINDOW, 0, 0,
                                treeWidth + textWidth + 16, height + 40, NULL, NULL,
                                GetModuleHandleA(NULL), NULL);
        tree_ = CreateWindowExA((DWORD)GetWindowLongA(Store().tree, GWL_EXSTYLE), WC_TREEVIEWA, "",
                                (DWORD)GetWindowLongA(Store().tree, GWL_STYLE) | WS_VISIBLE, 0, 0,
                                treeWidth, height, host_, NULL, GetModuleHandleA(NULL), NULL);
        SendMessageA(tree_, TVM_SETIMAGELIST, TVSIL_NORMAL,
                     SendMessageA(Store().tree, TVM_GETIMAGELIST, TVSIL_NORMAL, 0));
        edit_ = CreateWindowExA((DWORD)GetWindowLongA(Editor().textBox, GWL_EXSTYLE), "EDIT", "",
                                (DWORD)GetWindowLongA(Editor().textBox, GWL_STYLE) | WS_VISIBLE,
                                treeWidth, 0, textWidth, height, host_, NULL,
                                GetModuleHandleA(NULL), NULL);
        SendMessageA(edit_, WM_SETFONT, SendMessageA(Editor().textBox, WM_GETFONT, 0, 0), FALSE);
        ShowWindow(host_, SW_SHOWNOACTIVATE);
    }
    BareTree(const BareTree&) = delete;
    BareTree& operator=(const BareTree&) = delete;

    HTREEITEM Root() const
    {
        return root_;
    }
    HTREEITEM Item(size_t entry) const
    {
        return items_[entry];
    }

    // Inserts or deletes items until the tree holds count of them, the
    // shown entries among them, with the expanded ones expanded.
    void Fit(size_t count)
    {
        if (!root_) {
            root_ = Insert(TVI_ROOT, TVI_LAST, book_.name.c_str(), KIND_BOOK,
                           !book_.entries.empty(), 0);
            count_ = 1;
        }
        for (size_t e = 0; e < items_.size(); e++)
            if (!items_[e] && Shown(e))
                InsertEntry(e);
        for (size_t e = items_.size(); e-- > 0 && count_ > count;)
            if (items_[e] && !Shown(e))
                DeleteEntry(e);
        for (size_t e = 0; e < items_.size() && count_ < count; e++)
            if (!items_[e])
                InsertEntry(e);
        SendMessageA(tree_, TVM_EXPAND, TVE_EXPAND, (LPARAM)root_);
        for (size_t e : opened_)
            SendMessageA(tree_, TVM_EXPAND, TVE_EXPAND, (LPARAM)items_[e]);
        size_t held = (size_t)SendMessageA(tree_, TVM_GETCOUNT, 0, 0);
        if (held != count)
            printf("note the bare tree holds %u items where TreeControl holds %u\n", unsigned(held),
                   unsigned(count));
    }

    void Open(size_t entry)
    {
        expanded_[entry] = 1;
        opened_.push_back(entry);
    }

    // Every section collapsed again, as in a book just opened.
    void CollapseAll()
    {
        for (size_t e : opened_) {
            SendMessageA(tree_, TVM_EXPAND, TVE_COLLAPSE, (LPARAM)items_[e]);
            expanded_[e] = 0;
        }
        opened_.clear();
    }

    // The item selected, the text set and the windows painted.
    double TimeSelect(HTREEITEM item, const std::string& text)
    {
        double time = Timed([&] {
            SendMessageA(tree_, TVM_SELECTITEM, TVGN_CARET, (LPARAM)item);
            SetWindowTextA(edit_, text.c_str());
            PaintNow(host_);
        });
        PumpMessages();
        return time;
    }

    // The section's notes inserted, then expanded and painted, each timed.
    // Each note the tree holds already first gives way to a filler item under
    // fillerSection (a collapsed section), so that the tree keeps its size
    // and the section its place among the items; the fillers go once the
    // notes are in. The section's children are notes, without children.
    struct InsertTimes {
        size_t notes;
        double insert, expand;
    };
    InsertTimes TimeInsertChildren(size_t section, size_t fillerSection)
    {
        std::vector<size_t> children;
        size_t depth = book_.entries[section].depth;
        for (size_t e = section + 1; e < items_.size() && book_.entries[e].depth > depth; e++)
            if (parents_[e] == section)
                children.push_back(e);
        std::vector<HTREEITEM> fillers;
        for (size_t e : children) {
            if (!items_[e])
                continue;
            DeleteEntry(e);
            fillers.push_back(
                Insert(items_[fillerSection], TVI_LAST, "Filler", KIND_NOTE, false, 0));
        }
        PumpMessages();
        InsertTimes times = {children.size(), 0, 0};
        times.insert = Timed([&] {
            for (size_t e : children)
                InsertEntry(e);
        });
        times.expand = Timed([&] {
            SendMessageA(tree_, TVM_EXPAND, TVE_EXPAND, (LPARAM)items_[section]);
            PaintNow(host_);
        });
        PumpMessages();
        for (HTREEITEM filler : fillers)
            SendMessageA(tree_, TVM_DELETEITEM, 0, (LPARAM)filler);
        return times;
    }

  private:
    bool Shown(size_t entry) const
    {
        for (size_t p = parents_[entry]; p != kNoParent; p = parents_[p])
            if (!expanded_[p])
                return false;
        return true;
    }

    HTREEITEM Insert(HTREEITEM parent, HTREEITEM after, const char* title, NodeKind kind,
                     bool children, LPARAM parameter)
    {
        TVINSERTSTRUCTA insert = {};
        insert.hParent = parent;
        insert.hInsertAfter = after;
        insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
        if (children) {
            insert.item.mask |= TVIF_CHILDREN;
            insert.item.cChildren = 1;
        }
        insert.item.pszText = const_cast<char*>(title);
        insert.item.iImage = KindImage(kind);
        insert.item.iSelectedImage = KindImage(kind) + 1;
        insert.item.lParam = parameter;
        return (HTREEITEM)SendMessageA(tree_, TVM_INSERTITEMA, 0, (LPARAM)&insert);
    }

    // The parent is there: it comes first in tree order, and is shown when
    // its child is.
    void InsertEntry(size_t entry)
    {
        size_t parent = parents_[entry];
        const MemoryEntry& e = book_.entries[entry];
        items_[entry] =
            Insert(parent == kNoParent ? root_ : items_[parent], TVI_LAST, e.title.c_str(), e.kind,
                   hasChildren_[entry] != 0, LPARAM(entry + 1));
        count_++;
    }

    // Deleted from the end of tree order, an entry's children went before it.
    void DeleteEntry(size_t entry)
    {
        SendMessageA(tree_, TVM_DELETEITEM, 0, (LPARAM)items_[entry]);
        items_[entry] = NULL;
        count_--;
    }

    const MemoryBook& book_;
    std::vector<size_t> parents_;
    std::vector<HTREEITEM> items_;
    std::vector<char> expanded_, hasChildren_;
    std::vector<size_t> opened_;
    HWND host_ = NULL, tree_ = NULL, edit_ = NULL;
    HTREEITEM root_ = NULL;
    size_t count_ = 0;
};
