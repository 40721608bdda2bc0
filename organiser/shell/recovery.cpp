// Writing the recovery copies: a change to a book starts a timer; once the
// changes pause (or have waited long enough while they go on), what the
// next copy of each changed book needs is taken here, the pending text box
// edit included, and written by the recovery writer's thread, one book at
// a time: the whole book read from the records while this thread holds
// them still, or, once a whole copy stands, only the edits since, added to
// its journal. A copy goes when its book is saved or closed.
#include "books/books.h"
#include "editor/editor.h"
#include "platform/ui.h"
#include "shell/shell.h"
#include "tree/tree.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>

// The pause after the last change before a copy is written, and the longest
// a change waits for its copy while changes keep coming.
static const DWORD kRecoveryDelay = 750;
static const DWORD kRecoveryLongest = 1500;

static const char CannotKeepText[] =
    "Unsaved changes are not kept for recovery: the folder %s cannot be written.";

// The timer goes off after the delay, but never later than the longest wait
// after the first change it serves.
void OnBookChanged(HWND window)
{
    RecoveryState& recovery = Main().recovery;
    DWORD now = GetTickCount();
    if (!recovery.armed) {
        recovery.armed = true;
        recovery.firstChange = now;
    }
    DWORD waited = now - recovery.firstChange;
    DWORD left = waited < kRecoveryLongest ? kRecoveryLongest - waited : 0;
    SetTimer(window, RECOVERY_TIMER,
             std::max<DWORD>(USER_TIMER_MINIMUM, std::min(kRecoveryDelay, left)), nullptr);
}

// A question or dialog may be about a book that is about to change or go,
// and a drag or a close holds items: the copies wait for their end.
static bool MustWait(void)
{
    return ModalBoxOpen() || Store().drag.active || Main().splitter.dragging ||
           Main().closing.closingBooks || Main().closing.ending;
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

// What the written job leaves the book: a whole copy of this run and its
// journal, or a journal grown by the edits.
static void KeepWritten(BookRecord* book, const RecoveryJob& job)
{
    auto& recovery = book->recovery;
    recovery.kept = true;
    if (job.whole) {
        recovery.journalReady = true;
        recovery.copyShape = job.shape;
        recovery.copyKey = job.key;
        recovery.copyHash = job.copyHash;
        recovery.copySize = job.copySize;
    }
    recovery.journalSize = job.journalSize;
    // The edits noted since the job was taken wait for the next copy; a
    // record of those is still in the book, or the shape has changed since
    // and the next copy is whole.
    UINT kept = 0;
    for (UINT at = 0; at < recovery.editedCount; at++) {
        if (recovery.editedMark[at] > job.changeMark) {
            recovery.edited[kept] = recovery.edited[at];
            recovery.editedWhat[kept] = recovery.editedWhat[at];
            recovery.editedMark[kept++] = recovery.editedMark[at];
        }
    }
    recovery.editedCount = kept;
    if (recovery.tooManyMark <= job.changeMark)
        recovery.tooManyEdits = false;
}

// The job the writer has done, if any: its book now has a copy, or, when
// the records changed under the reading or the journal refused the edits,
// is still changed, so the next change tries again (a whole copy after a
// refusal); any other failure is said.
static void CollectRecoveryWrite(void)
{
    std::unique_ptr<RecoveryJob> job(Main().recovery.writer.Finish());
    if (!job)
        return;
    // A book opened again at that path since is another book.
    BookRecord* book = OpenBookWithPath(job->bookPath);
    if (book != job->book)
        book = nullptr;
    if (job->result == Saved) {
        if (book)
            KeepWritten(book, *job);
        return;
    }
    if (book) {
        book->recovery.changed = true;
        if (!job->stopped)
            book->recovery.journalReady = false;
    }
    if (!job->stopped && !job->rejected)
        TellCannotKeep();
}
static void PostWritten(void* window)
{
    PostMessageA(static_cast<HWND>(window), QY_RECOVERY_WRITTEN, 0, 0);
}

// What the book's next copy needs, with the edit TextBox holds for it.
static RecoveryJob* PrepareJob(const BookRecord& book)
{
    std::unique_ptr<RecoveryJob> job(new (std::nothrow) RecoveryJob);
    if (!job)
        return nullptr;
    try {
        std::string text;
        const NodeRecord* pending = PendingEdit(book, &text);
        if (PrepareRecoveryJob(book, pending, text, job.get()) != Saved)
            return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return job.release();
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

void ForgetRecoveryCopy(BookRecord* book, RecoveryEnd end)
{
    CollectRecoveryWrite();
    book->recovery.changed = false;
    book->recovery.journalReady = false;
    if (!book->recovery.kept && end != BookSavedOverCopy)
        return;
    book->recovery.kept = false;
    RecoveryFiles files;
    FILETIME written;
    if (FindRecoveryCopy(book->filePath, &files, &written))
        DeleteRecoveryFiles(files);
}
