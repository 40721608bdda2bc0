// The binding between the selected item and TextBox: TextBox always shows the
// selected item's text, and its modified flag is the one marker of an edit
// not yet stored in the record.
#include "books/books.h"
#include "editor/editor.h"
#include "platform/ui.h"
#include "tree/tree.h"

#include <stdlib.h>

static bool TextBoxModified(void)
{
    return SendMessageA(Editor().textBox, EM_GETMODIFY, 0, 0) != 0;
}

static void ClearTextBoxModified(void)
{
    SendMessageA(Editor().textBox, EM_SETMODIFY, 0, 0);
}

void ShowNodeText(NodeRecord* record)
{
    SetWindowTextA(Editor().textBox, record && record->text ? record->text : "");
    ClearTextBoxModified();
}

// An emptied TextBox becomes an empty text, not none. Without memory for the
// new text the old one stays.
void StoreNodeText(NodeRecord* record)
{
    if (record) {
        int length = GetWindowTextLengthA(Editor().textBox);
        char* text = static_cast<char*>(calloc(static_cast<size_t>(length) + 1, 1));
        if (text) {
            GetWindowTextA(Editor().textBox, text, length + 1);
            free(record->text);
            record->text = text;
        }
    }
    ClearTextBoxModified();
}

void CommitTextBox(void)
{
    HTREEITEM item = SelectedItem();
    if (!item || !TextBoxModified())
        return;
    StoreNodeText(ItemRecord(item));
    MarkBookModified(item);
    RefreshInfoPanel();
}

// The old record is read only while an edit is pending: a deleted selection
// was always committed first, so its freed record is never touched here.
void OnSelectionChanged(NMTREEVIEWA* change)
{
    NodeRecord* oldRecord = reinterpret_cast<NodeRecord*>(change->itemOld.lParam);
    NodeRecord* newRecord = reinterpret_cast<NodeRecord*>(change->itemNew.lParam);
    if (oldRecord && TextBoxModified()) {
        StoreNodeText(oldRecord);
        MarkBookModified(change->itemOld.hItem);
    }
    if (newRecord)
        ShowNodeText(newRecord);
    else
        SetWindowTextA(Editor().textBox, "");
    RefreshInfoPanel();
    RequestStatusRefresh(Store().owner);
}
