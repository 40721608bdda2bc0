// The binding between the selected item and TextBox: TextBox always shows the
// selected item's text, and its modified flag is the one marker of an edit
// not yet stored in the record.
#include "books/books.h"
#include "editor/editor.h"
#include "platform/ui.h"
#include "tree/tree.h"

#include <new>

static const char TextNotStoredText[] =
    "Not enough memory to store the changed text.\n\nIt stays in the text box.";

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
// new text the old one stays, and so does the edit in TextBox, still marked.
bool StoreNodeText(NodeRecord* record)
{
    if (record) {
        int length = GetWindowTextLengthA(Editor().textBox);
        char* text = new (std::nothrow) char[static_cast<size_t>(length) + 1]();
        if (!text)
            return false;
        GetWindowTextA(Editor().textBox, text, length + 1);
        ReplaceRecordText(record, text);
    }
    ClearTextBoxModified();
    return true;
}

// Told in front of whatever is open: MainWindow or the dialog over it.
static void SayTextNotStored(void)
{
    ShowMessage(GetLastActivePopup(Store().owner), MB_OK, TextNotStoredText);
}

static bool StoreEdit(NodeRecord* record)
{
    if (!StoreNodeText(record))
        return false;
    MarkBookModified(record);
    return true;
}

bool StorePendingEdit(void)
{
    NodeRecord* record = Store().selected;
    if (!record || !TextBoxModified())
        return true;
    if (!StoreEdit(record))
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

// The edit belongs to the record TextBox shows, which is the control's old
// item but where a collapse moved the selection up without a word while the
// edit found no memory. A deleted selection was always committed first, so a
// freed record is never touched here.
bool StoreEditBeforeLeaving(void)
{
    NodeRecord* oldRecord = Store().selected;
    if (!oldRecord || !TextBoxModified() || StoreEdit(oldRecord))
        return true;
    SayTextNotStored();
    return false;
}

void OnSelectionChanged(NMTREEVIEWA* change)
{
    NodeRecord* newRecord = reinterpret_cast<NodeRecord*>(change->itemNew.lParam);
    Store().selected = newRecord;
    if (newRecord)
        ShowNodeText(newRecord);
    else
        SetWindowTextA(Editor().textBox, "");
    RefreshInfoPanel();
    RequestStatusRefresh(Store().owner);
}

BookRecord* ShownBook(void)
{
    return BookOf(Store().selected);
}

// Called for every change of the text, so it asks the tree nothing.
void OnTextBoxChange(void)
{
    BookRecord* book = ShownBook();
    if (!book || !TextBoxModified())
        return;
    book->recovery.changed = true;
    ReportBookChange(Store().owner);
}
