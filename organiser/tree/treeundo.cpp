// Undoing and redoing the changes of the tree's history. A branch goes back
// through the store as one closed item, however much it holds; titles,
// texts and passwords are swapped with what the step keeps. The place of the
// change is selected and the status bar says what was undone or redone.
#include "books/books.h"
#include "editor/editor.h"
#include "platform/ui.h"
#include "tree/tree.h"

#include <string.h>

#include <new>

static void TakeOut(BranchPlace& place)
{
    place.parent = place.record->place.parent;
    place.previous = place.record->place.previous;
    TakeOutSubtree(place.record);
}

static bool PutBack(const BranchPlace& place)
{
    return PutBackSubtree(place.parent, place.previous, place.record);
}

// The branch coming in goes first: when the control has no room for it,
// nothing has changed.
static bool SwapBranches(BranchPlace& comingIn, BranchPlace& goingOut)
{
    if (comingIn.record && !PutBack(comingIn))
        return false;
    if (goingOut.record)
        TakeOut(goingOut);
    return true;
}

static bool SwapTitle(TreeChange& change)
{
    char title[TITLE_BUFFER];
    RecordTitle(change.target, title);
    char* current = new (std::nothrow) char[strlen(title) + 1];
    if (!current)
        return false;
    memcpy(current, title, strlen(title) + 1);
    if (!RestoreItemTitle(change.target, change.otherTitle)) {
        delete[] current;
        return false;
    }
    delete[] change.otherTitle;
    change.otherTitle = current;
    SortChildren(ParentRecord(change.target));
    return true;
}

// The text box shows the record's new text when it shows the record.
static bool SwapText(TreeChange& change)
{
    NodeRecord* record = change.target;
    char* current = nullptr;
    if (record->text) {
        size_t size = strlen(record->text) + 1;
        current = new (std::nothrow) char[size];
        if (!current)
            return false;
        memcpy(current, record->text, size);
    }
    ReplaceRecordText(record, change.otherText);
    change.otherText = current;
    if (ShownRecord() == record)
        ShowNodeText(record);
    return true;
}

static void SwapPassword(TreeChange& change)
{
    BookRecord* book = AsBook(change.target);
    INT32 hadPassword = book->hasPassword;
    PasswordKey key;
    memcpy(&key, &book->passwordKey, sizeof key);
    book->hasPassword = change.otherHasPassword;
    memcpy(&book->passwordKey, &change.otherKey, sizeof key);
    change.otherHasPassword = hadPassword;
    memcpy(&change.otherKey, &key, sizeof key);
    SecureZeroMemory(&key, sizeof key);
}

// Undone (standing goes false) or done again (standing goes true).
static bool Apply(TreeChange& change, bool standing)
{
    switch (change.kind) {
    case CHANGE_DELETE:
    case CHANGE_NEW:
    case CHANGE_MOVE:
    case CHANGE_COPY:
        return standing ? SwapBranches(change.added, change.removed)
                        : SwapBranches(change.removed, change.added);
    case CHANGE_RENAME:
        return SwapTitle(change);
    case CHANGE_LOAD:
        return SwapText(change);
    case CHANGE_PASSWORD:
        SwapPassword(change);
        return true;
    }
    return false;
}

// Where the change is to be seen: the branch it brought, or where the one it
// took away stood; the record it changed.
static NodeRecord* PlaceToShow(const TreeChange& change, bool standing)
{
    if (change.target)
        return change.target;
    const BranchPlace& in = standing ? change.added : change.removed;
    const BranchPlace& out = standing ? change.removed : change.added;
    return in.record ? in.record : out.parent;
}

// --- what the status bar says -------------------------------------------------

// The curly quotes in the user's code page, straight ones where it has none.
static void QuoteMark(wchar_t mark, char out[4])
{
    BOOL usedDefault = FALSE;
    int length =
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &mark, 1, out, 3, nullptr, &usedDefault);
    if (length <= 0 || usedDefault) {
        out[0] = '"';
        length = 1;
    }
    out[length] = 0;
}

struct ChangeWords {
    TreeChangeKind kind;
    NodeKind nodeKind;  // KIND_NONE: any
    const char* format; // %s%s%s: the opening quote, the title, the closing quote
};

static const ChangeWords kChangeWords[] = {
    {CHANGE_DELETE, KIND_NONE, "delete of %s%s%s"},
    {CHANGE_NEW, KIND_SECTION, "new section %s%s%s"},
    {CHANGE_NEW, KIND_NOTE, "new note %s%s%s"},
    {CHANGE_RENAME, KIND_NONE, "rename of %s%s%s to %s%s%s"},
    {CHANGE_MOVE, KIND_NONE, "move of %s%s%s"},
    {CHANGE_COPY, KIND_NONE, "copy of %s%s%s"},
    {CHANGE_LOAD, KIND_NONE, "load from file into %s%s%s"},
    {CHANGE_PASSWORD, KIND_NONE, "password change of %s%s%s"},
};

static const NodeRecord* Subject(const TreeChange& change)
{
    if (change.target)
        return change.target;
    return change.added.record ? change.added.record : change.removed.record;
}

// "Undone: delete of “Packing list”"; a rename names the title before it and
// the title it gave.
static void SayChange(const TreeChange& change, bool standing)
{
    const NodeRecord* subject = Subject(change);
    const char* format = nullptr;
    for (const ChangeWords& words : kChangeWords)
        if (words.kind == change.kind &&
            (words.nodeKind == KIND_NONE || words.nodeKind == subject->kind))
            format = words.format;
    if (!format)
        return;
    char open[4], close[4];
    QuoteMark(0x201C, open);
    QuoteMark(0x201D, close);
    const char* title = subject->place.title;
    const char* other = change.otherTitle ? change.otherTitle : "";
    const char* before = standing ? other : title;
    const char* after = standing ? title : other;
    char what[1024];
    wsprintfA(what, format, open, change.kind == CHANGE_RENAME ? before : title, close, open, after,
              close);
    char text[1040];
    wsprintfA(text, "%s: %s", standing ? "Redone" : "Undone", what);
    RequestStatusText(Store().owner, text);
}

// --- undo and redo ---------------------------------------------------------------

static void Step(bool redo)
{
    TreeHistory& history = Store().history;
    if (redo ? history.done == history.steps.size() : history.done == 0) {
        RequestStatusText(Store().owner, redo ? "Nothing to redo" : "Nothing to undo");
        return;
    }
    if (!CommitTextBox())
        return;
    TreeChange& change = *history.steps[redo ? history.done : history.done - 1];
    if (!Apply(change, redo)) {
        ShowMessage(Store().owner, MB_OK, "Not enough memory to %s this change.",
                    redo ? "redo" : "undo");
        return;
    }
    PassTreeChange(redo);
    SelectRecord(PlaceToShow(change, redo));
    for (BookRecord* book : change.books)
        if (book)
            MarkBookModified(book);
    RefreshInfoPanel();
    SayChange(change, redo);
}

void UndoTreeChange(void)
{
    Step(false);
}

void RedoTreeChange(void)
{
    Step(true);
}
