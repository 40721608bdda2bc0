// What the tree tests share: reading TreeControl and TextBox back, acting on
// them the way the user does, and one small book with a nested branch.
#pragma once

#include "harness.h"

#include <string>
#include <vector>

inline std::string Title(HTREEITEM item)
{
    return ItemText(Store().tree, item);
}

// The item's text while the record is shown, else the record's title.
inline std::string Title(const NodeRecord* record)
{
    if (record->item)
        return Title(record->item);
    char title[TITLE_BUFFER];
    RecordTitle(record, title);
    return title;
}

inline HWND EditControl()
{
    return (HWND)SendMessageA(Store().tree, TVM_GETEDITCONTROL, 0, 0);
}

// Opens the in-place editor on the item, types the text and ends the edit
// the way the Enter key does.
inline void RenameTo(NodeRecord* item, const char* text)
{
    SelectItem(item);
    SetFocus(Store().tree);
    RenameSelected(Main().window);
    HWND edit = EditControl();
    ASSERT_NE(edit, (HWND)NULL) << "the in-place editor did not open";
    SetWindowTextA(edit, text);
    SendMessageA(Store().tree, TVM_ENDEDITLABELNOW, FALSE, 0);
    PumpMessages();
}

// The titles of the parent's children in display order, the parent expanded
// first as the user would to see them; NULL: the books.
inline std::vector<std::string> ChildTitles(NodeRecord* parent)
{
    std::vector<std::string> titles;
    if (parent) {
        EXPECT_NE(ShowRecord(parent), (HTREEITEM)NULL);
        EXPECT_TRUE(ExpandRecord(parent));
    }
    HTREEITEM child = parent ? NextItem(parent->item, TVGN_CHILD) : NextItem(NULL, TVGN_ROOT);
    for (; child; child = NextItem(child, TVGN_NEXT))
        titles.push_back(Title(child));
    return titles;
}

// Selects the record and presses a key in the real control, as the user
// does: the keypad's + (VK_ADD) opens its branch, - (VK_SUBTRACT) closes it.
inline void PressKeyOn(NodeRecord* record, WPARAM key)
{
    SelectItem(record);
    SendMessageA(Store().tree, WM_KEYDOWN, key, 0);
    PumpMessages();
}

// Every item of TreeControl in tree order, as "depth title", from the
// control's items and from the walk of the shown records; items lists the
// handles.
struct WalkedTree {
    std::vector<std::string> lines;
    std::vector<HTREEITEM> items;
};

inline WalkedTree ControlWalk()
{
    WalkedTree walked;
    std::vector<HTREEITEM> path;
    HTREEITEM item = NextItem(NULL, TVGN_ROOT);
    while (item || !path.empty()) {
        if (!item) {
            item = NextItem(path.back(), TVGN_NEXT);
            path.pop_back();
            continue;
        }
        walked.lines.push_back(std::to_string(path.size()) + " " + Title(item));
        walked.items.push_back(item);
        HTREEITEM child = NextItem(item, TVGN_CHILD);
        if (child) {
            path.push_back(item);
            item = child;
        } else {
            item = NextItem(item, TVGN_NEXT);
        }
    }
    return walked;
}

// Walks every record and lists the shown ones. Also checks the links the
// walk does not follow (each record's parent and previous sibling, and each
// parent's last child) and what is shown: a book always, a section or note
// exactly while its parent's children are, a record's children only while
// it is.
inline WalkedTree RecordWalk()
{
    WalkedTree walked;
    std::vector<NodeRecord*> path;
    NodeRecord* record = FirstBookRecord();
    NodeRecord* previous = NULL;
    while (record || !path.empty()) {
        if (!record) {
            NodeRecord* parent = path.back();
            EXPECT_EQ(parent->place.lastChild, previous)
                << "the last child of " << walked.lines.back();
            previous = parent;
            record = NextSiblingRecord(parent);
            path.pop_back();
            continue;
        }
        char title[TITLE_BUFFER];
        RecordTitle(record, title);
        NodeRecord* parent = ParentRecord(record);
        bool shown = !parent || parent->childrenShown;
        EXPECT_EQ(record->item != NULL, shown) << title;
        EXPECT_FALSE(record->childrenShown && !record->item) << title;
        if (shown) {
            walked.lines.push_back(std::to_string(path.size()) + " " + title);
            walked.items.push_back(record->item);
            EXPECT_EQ(ItemRecord(record->item), record) << title;
        }
        EXPECT_EQ(parent, path.empty() ? NULL : path.back()) << title;
        EXPECT_EQ(record->place.previous, previous) << title;
        NodeRecord* child = FirstChildRecord(record);
        if (child) {
            path.push_back(record);
            previous = NULL;
            record = child;
        } else {
            previous = record;
            record = NextSiblingRecord(record);
        }
    }
    return walked;
}

inline void ExpectRecordsFollowTheTree()
{
    WalkedTree control = ControlWalk(), records = RecordWalk();
    EXPECT_EQ(records.lines, control.lines);
    EXPECT_EQ(records.items, control.items);
}

// Where the user points in TreeControl, in its client coordinates: the centre
// of a shown item's label, and the blank space below the last item.
inline POINT ItemCentre(HTREEITEM item)
{
    RECT rect = {};
    EXPECT_TRUE(TreeView_GetItemRect(Store().tree, item, &rect, TRUE)) << "the item is not shown";
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

inline POINT BelowLastItem()
{
    RECT client;
    GetClientRect(Store().tree, &client);
    return POINT{20, client.bottom - 10};
}

inline UINT ItemCount()
{
    return (UINT)SendMessageA(Store().tree, TVM_GETCOUNT, 0, 0);
}

inline std::string TextBoxText()
{
    return ControlText(Editor().textBox);
}

inline bool TextBoxModified()
{
    return SendMessageA(Editor().textBox, EM_GETMODIFY, 0, 0) != 0;
}

// Select all and type over it, as the user would: the modified flag goes up.
inline void TypeOver(const char* text)
{
    SendMessageA(Editor().textBox, EM_SETSEL, 0, -1);
    SendMessageA(Editor().textBox, EM_REPLACESEL, TRUE, (LPARAM)text);
}

inline bool BookModified(NodeRecord* item)
{
    return BookOf(item)->modified != 0;
}

// Book "Sample" with sections "Alpha" (note "Inside", section "Deeper" with
// note "Deepest") and "Bravo", and note "Loose" without text.
struct SampleTree {
    NodeRecord *book, *alpha, *inside, *deeper, *deepest, *bravo, *loose;
};

inline SampleTree MakeSampleTree()
{
    SampleTree s;
    s.book = AddBook("Sample", "About the sample", "C:\\books\\Sample.QY");
    s.alpha = AddNode(s.book, KIND_SECTION, "Alpha", "Alpha text");
    s.inside = AddNode(s.alpha, KIND_NOTE, "Inside", "Inside text");
    s.deeper = AddNode(s.alpha, KIND_SECTION, "Deeper", "Deeper text");
    s.deepest = AddNode(s.deeper, KIND_NOTE, "Deepest", "Deepest text");
    s.bravo = AddNode(s.book, KIND_SECTION, "Bravo", "Bravo text");
    s.loose = AddNode(s.book, KIND_NOTE, "Loose");
    return s;
}
