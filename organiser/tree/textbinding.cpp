// The binding between the selected item and TextBox: TextBox always shows the
// selected item's text, and its modified flag is the one marker of an edit
// not yet stored in the record.
#include "quillory.h"

#include <new>

static const char TextNotStoredText[] =
    "Not enough memory to store the changed text.\n\nIt stays in the text box.";

static bool TextBoxModified(void)
{
    return SendMessageA(TextBox, EM_GETMODIFY, 0, 0) != 0;
}

static void ClearTextBoxModified(void)
{
    SendMessageA(TextBox, EM_SETMODIFY, 0, 0);
}

void ShowNodeText(NodeRecord* record)
{
    SetWindowTextA(TextBox, record && record->text ? record->text : "");
    ClearTextBoxModified();
}

// An emptied TextBox becomes an empty text, not none. Without memory for the
// new text the old one stays, and so does the edit in TextBox, still marked.
bool StoreNodeText(NodeRecord* record)
{
    if (record) {
        int length = GetWindowTextLengthA(TextBox);
        char* text = new (std::nothrow) char[static_cast<size_t>(length) + 1]();
        if (!text)
            return false;
        GetWindowTextA(TextBox, text, length + 1);
        delete[] record->text;
        record->text = text;
    }
    ClearTextBoxModified();
    return true;
}

// Told in front of whatever is open: MainWindow or the dialog over it.
static void SayTextNotStored(void)
{
    ShowMessage(GetLastActivePopup(MainWindow), MB_OK, TextNotStoredText);
}

static bool StoreEdit(HTREEITEM item, NodeRecord* record)
{
    if (!StoreNodeText(record))
        return false;
    MarkBookModified(item);
    return true;
}

bool StorePendingEdit(void)
{
    HTREEITEM item = SelectedItem();
    if (!item || !TextBoxModified())
        return true;
    if (!StoreEdit(item, ItemRecord(item)))
        return false;
    RefreshInfoPanel();
    return true;
}

bool CommitTextBox(void)
{
    if (StorePendingEdit())
        return true;
    SayTextNotStored();
    return false;
}

// The old record is read only while an edit is pending: a deleted selection
// was always committed first, so its freed record is never touched here.
bool StoreEditBeforeLeaving(const NMTREEVIEWA* change)
{
    NodeRecord* oldRecord = reinterpret_cast<NodeRecord*>(change->itemOld.lParam);
    if (!oldRecord || !TextBoxModified() || StoreEdit(change->itemOld.hItem, oldRecord))
        return true;
    SayTextNotStored();
    return false;
}

void OnSelectionChanged(NMTREEVIEWA* change)
{
    NodeRecord* newRecord = reinterpret_cast<NodeRecord*>(change->itemNew.lParam);
    if (newRecord)
        ShowNodeText(newRecord);
    else
        SetWindowTextA(TextBox, "");
    RefreshInfoPanel();
    RefreshStatusText();
}
