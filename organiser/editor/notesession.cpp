// The note session: the text box always shows the text of the record the
// tree has selected, and its modified flag is the one marker of an edit not
// yet stored in that record. What changed is told to the main window by its
// messages, so nothing here knows the tree.
#include "books/books.h"
#include "editor/editor.h"
#include "platform/ui.h"

#include <new>

static const char TextNotStoredText[] =
    "Not enough memory to store the changed text.\n\nIt stays in the text box.";

static NoteSession& Session(void)
{
    return Editor().session;
}

static bool TextBoxModified(void)
{
    return SendMessageA(Editor().textBox, EM_GETMODIFY, 0, 0) != 0;
}

static void ClearTextBoxModified(void)
{
    SendMessageA(Editor().textBox, EM_SETMODIFY, 0, 0);
}

// Showing a text is no change to it: the history records no step.
void ShowNodeText(const NodeRecord* record)
{
    Session().quiet = true;
    SetWindowTextA(Editor().textBox, record && record->text ? record->text : "");
    Session().quiet = false;
    SyncTextBoxHistory();
    ClearTextBoxModified();
}

void ShowNote(NodeRecord* record, bool itemSelected)
{
    if (record != Session().newItem)
        Session().newItem = nullptr;
    Session().shown = record;
    Session().itemSelected = itemSelected;
    Session().caretNote = nullptr;
    ShowNodeText(record);
    RefreshInfoPanel();
    RequestStatusRefresh(Editor().owner);
}

NodeRecord* ShownRecord(void)
{
    return Session().shown;
}

BookRecord* ShownBook(void)
{
    return BookOf(Session().shown);
}

bool ShowsNote(void)
{
    return Session().shown && Session().shown->kind == KIND_NOTE;
}

void ForgetShownRecord(const NodeRecord* record)
{
    if (Session().shown == record)
        Session().shown = nullptr;
    if (Session().newItem == record)
        Session().newItem = nullptr;
}

void MarkNewItem(const NodeRecord* record)
{
    Session().newItem = record == Session().shown ? record : nullptr;
}

// Posted, so that a click that gave the focus places its caret first and
// the selection then takes its place; a key typed after F6 comes after it.
// An untouched placeholder only is selected.
void OnTextBoxFocus(void)
{
    const NodeRecord* record = Session().newItem;
    Session().newItem = nullptr;
    if (record && record == Session().shown && !TextBoxModified())
        PostMessageA(Editor().textBox, EM_SETSEL, 0, -1);
}

void MarkBookModified(NodeRecord* record)
{
    BookRecord* book = BookOf(record);
    if (!book)
        return;
    book->modified = 1;
    book->recovery.changed = true;
    ReportBookChange(Editor().owner);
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
    ShowMessage(GetLastActivePopup(Editor().owner), MB_OK, TextNotStoredText);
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
    NodeRecord* record = Session().shown;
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
    NodeRecord* oldRecord = Session().shown;
    if (!oldRecord || !TextBoxModified() || StoreEdit(oldRecord))
        return true;
    SayTextNotStored();
    return false;
}

bool HasPendingEdit(const BookRecord& book)
{
    return &book == ShownBook() && TextBoxModified();
}

const NodeRecord* PendingEdit(const BookRecord& book, std::string* text)
{
    if (!HasPendingEdit(book))
        return nullptr;
    int length = GetWindowTextLengthA(Editor().textBox);
    text->resize(static_cast<size_t>(length) + 1);
    text->resize(static_cast<size_t>(GetWindowTextA(Editor().textBox, &(*text)[0], length + 1)));
    return Session().shown;
}

// Called for every change of the text, so it asks nothing of the records
// but the way up to the book; the history finds the change itself.
void OnTextBoxChange(void)
{
    RecordTextBoxChange();
    BookRecord* book = ShownBook();
    Session().caretNote = nullptr;
    if (!book || !TextBoxModified())
        return;
    book->recovery.changed = true;
    ReportBookChange(Editor().owner);
}

// The information panel shows the mark at once when the shown record is the
// book itself.
void MarkFirstEdit(void)
{
    BookRecord* book = ShownBook();
    if (!book || book->modified || !TextBoxModified())
        return;
    book->modified = 1;
    if (Session().shown == book)
        RefreshInfoPanel();
}

void SetCaretNote(const char* note)
{
    Session().caretNote = note;
    SendMessageA(Editor().textBox, EM_GETSEL, (WPARAM)&Session().noteStart,
                 (LPARAM)&Session().noteEnd);
    RequestStatusRefresh(Editor().owner);
}

const char* CaretNote(void)
{
    DWORD start = 0, end = 0;
    SendMessageA(Editor().textBox, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    if (start != Session().noteStart || end != Session().noteEnd)
        Session().caretNote = nullptr;
    return Session().caretNote;
}
