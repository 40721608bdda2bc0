// The history of the changes to the books' structure: the steps, what each
// holds, the bounds on them, and the steps that go with a book that closes.
// A deleted branch is not freed but held by its step, so an undo links the
// very records back; a step references records, never tree items.
#include "books/books.h"
#include "editor/editor.h"
#include "tree/tree.h"

#include <string.h>

#include <new>

static char* CopyOfText(const char* text)
{
    if (!text)
        return nullptr;
    size_t size = strlen(text) + 1;
    char* copy = new (std::nothrow) char[size];
    if (copy)
        memcpy(copy, text, size);
    return copy;
}

static size_t TextBytes(const char* text)
{
    return text ? strlen(text) + 1 : 0;
}

// What the step holds beyond the books' present state, standing or undone.
static size_t HeldBytes(const TreeChange& change, bool standing)
{
    const BranchPlace& held = standing ? change.removed : change.added;
    return sizeof change + (held.record ? held.bytes : 0) + TextBytes(change.otherTitle) +
           TextBytes(change.otherText);
}

size_t TreeHistoryBytes(const TreeHistory& history)
{
    size_t bytes = 0;
    for (size_t index = 0; index < history.steps.size(); index++)
        bytes += HeldBytes(*history.steps[index], index < history.done);
    return bytes;
}

// The branch the step holds goes with it, and with the branch its notes'
// text histories, unless the editor has gone before the store.
static void DiscardChange(TreeChange* change, bool standing, bool editorThere = true)
{
    NodeRecord* held = standing ? change->removed.record : change->added.record;
    if (held && editorThere)
        ForgetTextHistories(held);
    if (held)
        DiscardBranch(held);
    delete[] change->otherTitle;
    delete[] change->otherText;
    SecureZeroMemory(&change->otherKey, sizeof change->otherKey);
}

static void DropStep(TreeHistory& history, size_t index, bool editorThere = true)
{
    bool standing = index < history.done;
    DiscardChange(history.steps[index].get(), standing, editorThere);
    history.steps.erase(history.steps.begin() + static_cast<std::ptrdiff_t>(index));
    if (standing)
        history.done--;
}

// With the main window's other parts: the note editor is gone already.
TreeHistory::~TreeHistory()
{
    while (!steps.empty())
        DropStep(*this, steps.size() - 1, false);
}

static void DropAll(TreeHistory& history)
{
    while (!history.steps.empty())
        DropStep(history, history.steps.size() - 1);
}

// The oldest step that stands goes first, then the last one to redo; the
// nearest step on either side of the present stays whatever it holds.
static void KeepWithinBounds(TreeHistory& history)
{
    while (history.steps.size() > TREE_HISTORY_STEPS ||
           TreeHistoryBytes(history) > TREE_HISTORY_BYTES) {
        if (history.done > 1)
            DropStep(history, 0);
        else if (history.steps.size() - history.done > 1)
            DropStep(history, history.steps.size() - 1);
        else
            return;
    }
}

// The steps undone cannot be done again once the books change otherwise.
static void Record(TreeChange* change)
{
    TreeHistory& history = Store().history;
    while (history.steps.size() > history.done)
        DropStep(history, history.steps.size() - 1);
    try {
        history.steps.emplace_back(change);
    } catch (const std::bad_alloc&) {
        DiscardChange(change, true);
        delete change;
        DropAll(history);
        return;
    }
    history.done++;
    KeepWithinBounds(history);
}

static TreeChange* NewChange(TreeChangeKind kind, NodeRecord* touched)
{
    TreeChange* change = new (std::nothrow) TreeChange;
    if (!change) {
        DropAll(Store().history);
        return nullptr;
    }
    change->kind = kind;
    change->books[0] = BookOf(touched);
    return change;
}

static BranchPlace PlaceOf(NodeRecord* record)
{
    BranchPlace place;
    place.record = record;
    place.parent = record->place.parent;
    place.previous = record->place.previous;
    place.bytes = BranchBytes(record);
    return place;
}

void DeleteWithHistory(NodeRecord* record)
{
    TreeChange* change = NewChange(CHANGE_DELETE, record);
    if (!change) {
        DeleteSubtree(record);
        return;
    }
    change->removed = PlaceOf(record);
    TakeOutSubtree(record);
    Record(change);
}

void RecordNewItem(NodeRecord* record)
{
    TreeChange* change = NewChange(CHANGE_NEW, record);
    if (!change)
        return;
    change->added = PlaceOf(record);
    Record(change);
}

void RecordRename(NodeRecord* record, const char* oldTitle)
{
    TreeChange* change = NewChange(CHANGE_RENAME, record);
    if (!change)
        return;
    change->target = record;
    change->otherTitle = CopyOfText(oldTitle);
    if (!change->otherTitle) {
        delete change;
        DropAll(Store().history);
        return;
    }
    Record(change);
}

void RecordMoveOrCopy(NodeRecord* copy, NodeRecord* source, bool move)
{
    TreeChange* change = NewChange(move ? CHANGE_MOVE : CHANGE_COPY, copy);
    if (!change) {
        if (move)
            DeleteSubtree(source);
        return;
    }
    BookRecord* sourceBook = BookOf(source);
    if (move && sourceBook != change->books[0])
        change->books[1] = sourceBook;
    change->added = PlaceOf(copy);
    if (move) {
        change->removed = PlaceOf(source);
        TakeOutSubtree(source);
    }
    Record(change);
}

void RecordTextLoad(NodeRecord* record, const char* oldText)
{
    TreeChange* change = NewChange(CHANGE_LOAD, record);
    if (!change)
        return;
    change->target = record;
    change->otherText = CopyOfText(oldText);
    if (oldText && !change->otherText) {
        delete change;
        DropAll(Store().history);
        return;
    }
    Record(change);
}

void RecordPasswordChange(BookRecord* book, INT32 oldHasPassword, const PasswordKey& oldKey)
{
    TreeChange* change = NewChange(CHANGE_PASSWORD, book);
    if (!change)
        return;
    change->target = book;
    change->otherHasPassword = oldHasPassword;
    memcpy(&change->otherKey, &oldKey, sizeof oldKey);
    Record(change);
}

// --- a book that closes ------------------------------------------------------

struct TaintedBooks {
    BookRecord* books[64];
    size_t count;
    bool overflowed; // more books than listed: every step counts as touching one
};

static bool Touches(const TreeChange& change, const TaintedBooks& tainted)
{
    if (tainted.overflowed)
        return true;
    for (size_t index = 0; index < tainted.count; index++)
        if (change.books[0] == tainted.books[index] || change.books[1] == tainted.books[index])
            return true;
    return false;
}

static void Taint(TaintedBooks& tainted, BookRecord* book)
{
    if (!book)
        return;
    for (size_t index = 0; index < tainted.count; index++)
        if (tainted.books[index] == book)
            return;
    if (tainted.count == sizeof tainted.books / sizeof tainted.books[0])
        tainted.overflowed = true;
    else
        tainted.books[tainted.count++] = book;
}

// Walking away from the present, a step that changed a closing book goes,
// and the other book it changed closes too as far as the steps beyond it
// are concerned: they would meet that book in a state it no longer has.
void ForgetBookChanges(BookRecord* book)
{
    TreeHistory& history = Store().history;
    TaintedBooks standing = {{book}, 1, false};
    for (size_t index = history.done; index-- > 0;) {
        const TreeChange& change = *history.steps[index];
        if (!Touches(change, standing))
            continue;
        Taint(standing, change.books[0]);
        Taint(standing, change.books[1]);
        DropStep(history, index);
    }
    TaintedBooks undone = {{book}, 1, false};
    for (size_t index = history.done; index < history.steps.size();) {
        const TreeChange& change = *history.steps[index];
        if (!Touches(change, undone)) {
            index++;
            continue;
        }
        Taint(undone, change.books[0]);
        Taint(undone, change.books[1]);
        DropStep(history, index);
    }
}

void PassTreeChange(bool redo)
{
    TreeHistory& history = Store().history;
    if (redo)
        history.done++;
    else
        history.done--;
    KeepWithinBounds(history);
}

bool CanUndoTreeChange(void)
{
    return Store().history.done > 0;
}

bool CanRedoTreeChange(void)
{
    return Store().history.steps.size() > Store().history.done;
}
