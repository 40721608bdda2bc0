// Writing the recovery copies: a change to a book starts a timer; once the
// changes pause (or have waited long enough while they go on), the state of
// each changed book, the pending text box edit included, is taken from the
// records and written by the recovery writer's thread, one book at a time.
// A copy goes when its book is saved or closed.
#include "books/books.h"
#include "editor/editor.h"
#include "platform/ui.h"
#include "shell/shell.h"
#include "tree/tree.h"

#include <new>
#include <string>

// The pause after the last change before a copy is written, and the longest
// a change waits for its copy while changes keep coming.
static const UINT kRecoveryDelay = 2000;
static const DWORD kRecoveryLongest = 10000;

static const char CannotKeepText[] =
    "Unsaved changes are not kept for recovery: the folder %s cannot be written.";

void OnBookChanged(HWND window)
{
    RecoveryState& recovery = Main().recovery;
    DWORD now = GetTickCount();
    if (!recovery.armed) {
        recovery.armed = true;
        recovery.firstChange = now;
    } else if (now - recovery.firstChange >= kRecoveryLongest) {
        return; // the timer set last goes off within the delay
    }
    SetTimer(window, RECOVERY_TIMER, kRecoveryDelay, nullptr);
}

// A question or dialog may be about a book that is about to change or go,
// and a drag or a close holds items: the copies wait for their end.
static bool MustWait(void)
{
    return ModalBoxOpen() || Store().drag.active || Main().splitter.dragging ||
           Main().closing.closingBooks || Main().closing.ending;
}

static BookRecord* OpenBookAt(const char* path)
{
    for (NodeRecord* book = FirstBookRecord(); book; book = NextSiblingRecord(book)) {
        if (SamePathText(AsBook(book)->filePath, path))
            return AsBook(book);
    }
    return nullptr;
}

// Said once a run, and in the status bar only: typing goes on as before.
static void TellCannotKeep(void)
{
    RecoveryState& recovery = Main().recovery;
    if (recovery.failureTold)
        return;
    recovery.failureTold = true;
    char folder[MAX_PATH];
    RecoveryFolder(folder);
    char text[MAX_PATH + sizeof CannotKeepText];
    wsprintfA(text, CannotKeepText, folder[0] ? folder : "%LOCALAPPDATA%\\Quillory\\Recovery");
    SetStatusText(text);
}

// The job the writer has done, if any: its book now has a copy, or, after a
// failure, is still changed, so the next change tries again.
static void CollectRecoveryWrite(void)
{
    RecoveryJob* job = Main().recovery.writer.Finish();
    if (!job)
        return;
    Main().recovery.spare.reset(job);
    BookRecord* book = OpenBookAt(job->bookPath);
    if (job->result == Saved) {
        if (book)
            book->recovery.kept = true;
    } else {
        if (book)
            book->recovery.changed = true;
        TellCannotKeep();
    }
}

static void PostWritten(void* window)
{
    PostMessageA(static_cast<HWND>(window), QY_RECOVERY_WRITTEN, 0, 0);
}

// The book's state with the edit TextBox holds for it.
static RecoveryJob* PrepareJob(const BookRecord& book)
{
    RecoveryJob* job = Main().recovery.spare.release();
    if (!job)
        job = new (std::nothrow) RecoveryJob;
    if (!job)
        return nullptr;
    std::string text;
    const NodeRecord* pending = PendingEdit(book, &text);
    if (PrepareRecoveryJob(book, pending, text, job) != Saved) {
        delete job;
        return nullptr;
    }
    return job;
}

// One book at a time; the end of its write starts the next.
static void WriteNextCopy(HWND window)
{
    if (Main().recovery.writer.Busy())
        return;
    for (NodeRecord* record = FirstBookRecord(); record; record = NextSiblingRecord(record)) {
        BookRecord* book = AsBook(record);
        if (!book->recovery.changed)
            continue;
        book->recovery.changed = false;
        if (!book->modified && !HasPendingEdit(*book))
            continue;
        RecoveryJob* job = PrepareJob(*book);
        if (!job || !Main().recovery.writer.Start(job, PostWritten, window)) {
            delete job;
            book->recovery.changed = true;
            TellCannotKeep();
        }
        return;
    }
}

void OnRecoveryTimer(HWND window)
{
    RecoveryState& recovery = Main().recovery;
    KillTimer(window, RECOVERY_TIMER);
    recovery.armed = false;
    if (MustWait()) {
        OnBookChanged(window);
        return;
    }
    WriteNextCopy(window);
}

// The next changed book waits for the timer: no copy follows another sooner
// than the delay.
void OnRecoveryWritten(HWND window)
{
    CollectRecoveryWrite();
    for (NodeRecord* book = FirstBookRecord(); book; book = NextSiblingRecord(book)) {
        if (AsBook(book)->recovery.changed) {
            OnBookChanged(window);
            return;
        }
    }
}

static bool OtherBookModified(const BookRecord* book)
{
    for (NodeRecord* other = FirstBookRecord(); other; other = NextSiblingRecord(other)) {
        if (other != book && AsBook(other)->modified)
            return true;
    }
    return false;
}

void ForgetRecoveryCopy(BookRecord* book)
{
    CollectRecoveryWrite();
    book->recovery.changed = false;
    if (!OtherBookModified(book))
        Main().recovery.spare.reset();
    if (!book->recovery.kept)
        return;
    book->recovery.kept = false;
    RecoveryFiles files;
    FILETIME written;
    if (FindRecoveryCopy(book->filePath, &files, &written))
        DeleteRecoveryFiles(files);
}
