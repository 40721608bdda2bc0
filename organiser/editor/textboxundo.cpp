// Undo and redo in the text box by the note session's history. Every change
// of the text reaches RecordTextBoxChange, which finds it by comparing the
// text with what the history saw last (a copy of a note is cheap beside
// what the control spends on a key), and records it as a step of the shown
// record's history; the text box's subclass says how each change came
// about. An undo or redo puts its replacement in through the control's own
// procedure, quietly, and selects where the change was.
#include "books/books.h"
#include "editor/editor.h"
#include "platform/codepage.h"
#include "platform/ui.h"

#include <new>

static NoteSession& Session(void)
{
    return Editor().session;
}

static bool ReadTextBox(std::string* text)
{
    HWND box = Editor().textBox;
    try {
        text->resize(static_cast<size_t>(GetWindowTextLengthA(box)) + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    text->resize(static_cast<size_t>(GetWindowTextA(box, &(*text)[0], (int)text->size())));
    return true;
}

void SyncTextBoxHistory(void)
{
    if (!ReadTextBox(&Session().seen))
        Session().seen.clear();
}

// Without memory for the copy or the step, the note's history is dropped
// (it could not take back what it missed) and begins again from here.
void RecordTextBoxChange(void)
{
    NoteSession& session = Session();
    if (session.quiet)
        return;
    std::string now;
    if (!ReadTextBox(&now)) {
        session.histories.ForgetIf([&](const void* key) { return key == session.shown; });
        session.seen.clear();
        return;
    }
    if (session.shown) {
        try {
            session.histories.Record(session.shown, session.seen, now, session.cause,
                                     GetTickCount(), LocaleExactFold());
        } catch (const std::bad_alloc&) {
        }
    }
    session.seen.swap(now);
}

LRESULT PassToTextBox(HWND box, UINT message, WPARAM wParam, LPARAM lParam, ChangeCause cause)
{
    ChangeCause outer = Session().cause;
    Session().cause = cause;
    LRESULT result = CallWindowProcA(Editor().editProcedure, box, message, wParam, lParam);
    Session().cause = outer;
    return result;
}

static TextHistory* ShownHistory(void)
{
    return Session().shown ? Session().histories.Find(Session().shown) : nullptr;
}

bool TextBoxCanUndo(void)
{
    TextHistory* history = ShownHistory();
    return history && history->CanUndo();
}

bool TextBoxCanRedo(void)
{
    TextHistory* history = ShownHistory();
    return history && history->CanRedo();
}

// The control's positions of the history's byte offsets come from the text
// the history saw, which is the text box's. A note over the limit (as it
// may come from a file) is put back whole. A text that no longer holds what
// the step replaces was changed some other way: its history is dropped.
static void Apply(const TextReplacement& change)
{
    NoteSession& session = Session();
    if (!HoldsReplaced(session.seen, change)) {
        session.histories.ForgetIf([&](const void* key) { return key == session.shown; });
        return;
    }
    HWND box = Editor().textBox;
    DWORD from = ControlPosition(session.seen.c_str(), change.at);
    DWORD to = ControlPosition(session.seen.c_str(), change.at + change.length);
    session.quiet = true;
    CallWindowProcA(Editor().editProcedure, box, EM_LIMITTEXT, 0, 0);
    CallWindowProcA(Editor().editProcedure, box, EM_SETSEL, from, to);
    CallWindowProcA(Editor().editProcedure, box, EM_REPLACESEL, FALSE,
                    (LPARAM)change.text->c_str());
    CallWindowProcA(Editor().editProcedure, box, EM_LIMITTEXT, NOTE_LIMIT, 0);
    session.quiet = false;
    SyncTextBoxHistory();
    SendMessageA(box, EM_SETSEL, ControlPosition(session.seen.c_str(), change.selectStart),
                 ControlPosition(session.seen.c_str(), change.selectEnd));
    SendMessageA(box, EM_SCROLLCARET, 0, 0);
    MarkFirstEdit();
}

void UndoInTextBox(void)
{
    TextHistory* history = ShownHistory();
    TextReplacement change = {};
    if (history && history->Undo(&change))
        Apply(change);
}

void RedoInTextBox(void)
{
    TextHistory* history = ShownHistory();
    TextReplacement change = {};
    if (history && history->Redo(&change))
        Apply(change);
}

// Walks the branch rather than the histories' records, which may be gone
// already.
void ForgetTextHistories(const NodeRecord* branch)
{
    TextHistories& histories = Session().histories;
    const NodeRecord* record = branch;
    while (record && !histories.Empty()) {
        histories.ForgetIf([record](const void* key) { return key == record; });
        if (NodeRecord* child = FirstChildRecord(record)) {
            record = child;
            continue;
        }
        while (record != branch && !NextSiblingRecord(record))
            record = ParentRecord(record);
        record = record == branch ? nullptr : NextSiblingRecord(record);
    }
}
