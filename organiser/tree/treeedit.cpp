// Shaping a book in TreeControl: a new section or note under the selected
// book or section, deleting the selected section or note, renaming in place.
#include "books/books.h"
#include "platform/ui.h"
#include "tree/tree.h"

#include <stdlib.h>

struct ItemQuestion {
    int mode;
    NodeKind kind;
    const char* format; // a book's question names its file before its title
};

static const ItemQuestion ItemQuestions[] = {
    {ASK_SAVE, KIND_BOOK, "File name: %s\n\nBook name: '%s'\n\nSave this book?"},
    {ASK_DELETE, KIND_SECTION, "Delete section '%s'?"},
    {ASK_DELETE, KIND_NOTE, "Delete note '%s'?"},
};

int AskAboutItem(HWND owner, const NodeRecord* record, int mode)
{
    if (!record) {
        return IDCANCEL;
    }
    char title[TITLE_BUFFER];
    RecordTitle(record, title);
    const BookRecord* book = AsBook(record);
    for (const ItemQuestion& question : ItemQuestions) {
        if (question.mode == mode && question.kind == record->kind) {
            const char* first = book ? book->filePath : title;
            return ShowMessage(owner, MB_YESNOCANCEL | MB_ICONWARNING, question.format, first,
                               title);
        }
    }
    return IDCANCEL;
}

// What a new section and a new note start with.
struct NewItemConstants {
    NodeKind kind;
    const char* text;
    const char* title;
};

enum NewItemChoice { NEW_SECTION, NEW_NOTE };

static const NewItemConstants NewItemTable[] = {
    {KIND_SECTION, "Section description", "New section"},
    {KIND_NOTE, "Note text", "New note"},
};

// Adds the item as the last child of the selected book or section, sorts it
// into place and selects it. Nothing goes under a note. The new item is then
// ready for typing: its title opens as F2 opens it (a title being typed
// already is kept first, as Enter keeps it), and its placeholder text waits
// to be typed over.
static void AddNewItem(NewItemChoice choice)
{
    const NewItemConstants& constants = NewItemTable[choice];
    NodeRecord* parentRecord = SelectedRecord();
    if (!parentRecord)
        return;
    SendMessageA(Store().tree, TVM_ENDEDITLABELNOW, FALSE, 0);
    CommitTextBox();
    // The loader refuses a book nested deeper than this as damaged: an item
    // added further down would lock the user out of the whole book.
    if (parentRecord && ChildDepth(parentRecord) > kDeepestEntryDepth) {
        ShowMessage(Store().owner, MB_ICONWARNING,
                    "Can't add here: sections in a book can't nest more than %d levels deep.",
                    (int)kDeepestEntryDepth);
        parentRecord = nullptr;
    }
    NodeRecord* record = nullptr;
    if (parentRecord && parentRecord->kind != KIND_NOTE) {
        record = InsertNodeItem(parentRecord, constants.kind, constants.title, constants.text);
        if (record) {
            SortChildren(parentRecord);
            SelectRecord(record);
            MarkBookModified(record);
            MarkNewItem(record);
            RecordNewItem(record);
        }
    }
    SetFocus(Store().tree);
    if (record)
        SendMessageA(Store().tree, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(record->item));
}

void AddSection(HWND)
{
    AddNewItem(NEW_SECTION);
}

void AddNote(HWND)
{
    AddNewItem(NEW_NOTE);
}

// Books are closed, never deleted here. The branch is kept for an undo.
void DeleteSelected(HWND)
{
    NodeKind kind = SelectedKind();
    if (kind != KIND_SECTION && kind != KIND_NOTE)
        return;
    NodeRecord* record = SelectedRecord();
    if (AskAboutItem(Store().owner, record, ASK_DELETE) != IDYES)
        return;
    CommitTextBox();
    MarkBookModified(record);
    DeleteWithHistory(record);
}

void RenameSelected(HWND)
{
    HTREEITEM item = SelectedItem();
    if (item)
        SendMessageA(Store().tree, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(item));
}
