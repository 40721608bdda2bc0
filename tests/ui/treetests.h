// What the tree tests share: reading TreeControl and TextBox back, acting on
// them the way the user does, and one small book with a nested branch.
#pragma once

#include "harness.h"

#include <string>
#include <vector>

// The old name of SelectItem, for tests written before it.
inline void Select(HTREEITEM item)
{
    SelectItem(item);
}

inline std::string Title(HTREEITEM item)
{
    char title[TITLE_BUFFER];
    ItemTitle(item, title);
    return title;
}

// The titles of the parent's children in display order; NULL: the books.
inline std::vector<std::string> ChildTitles(HTREEITEM parent)
{
    std::vector<std::string> titles;
    HTREEITEM child = parent ? NextItem(parent, TVGN_CHILD) : NextItem(NULL, TVGN_ROOT);
    for (; child; child = NextItem(child, TVGN_NEXT))
        titles.push_back(Title(child));
    return titles;
}

inline UINT ItemCount()
{
    return (UINT)SendMessageA(TreeControl, TVM_GETCOUNT, 0, 0);
}

inline std::string TextBoxText()
{
    std::string text(GetWindowTextLengthA(TextBox) + 1, '\0');
    text.resize(GetWindowTextA(TextBox, &text[0], (int)text.size()));
    return text;
}

inline bool TextBoxModified()
{
    return SendMessageA(TextBox, EM_GETMODIFY, 0, 0) != 0;
}

// Select all and type over it, as the user would: the modified flag goes up.
inline void TypeOver(const char* text)
{
    SendMessageA(TextBox, EM_SETSEL, 0, -1);
    SendMessageA(TextBox, EM_REPLACESEL, TRUE, (LPARAM)text);
}

inline bool BookModified(HTREEITEM item)
{
    return BookOf(item)->modified != 0;
}

// Book "Sample" with sections "Alpha" (note "Inside", section "Deeper" with
// note "Deepest") and "Bravo", and note "Loose" without text.
struct SampleTree {
    HTREEITEM book, alpha, inside, deeper, deepest, bravo, loose;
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
