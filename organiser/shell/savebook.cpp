// Saving a modified book over its own file for Close book and Save all: the
// safe replace's outcomes as the caller's messages, in the order they come.
#include "books/books.h"
#include "platform/ui.h"
#include "shell/shell.h"

// Saves in fixed steps: the overwrite check, the keeping of the previous version, then the write,
// each of which can end the save with its own message and false. One SafeSave goes through the
// last two steps and brings back the result and the path of a kept copy. The wording comes from
// the caller's SaveMessages, whose five texts are listed in the order of its fields and must take
// the arguments in the order they are passed: path first, then folder or book name.
const SaveMessages CloseBookMessages = {
    "Can't write to file:\n%s",
    "Can't create temporary copy of \"%s\"\nin folder \"%s\"",
    "Can't write to file:\n%s",
    "Can't save file.\nDrive space is not enough!\n\nFile: %s\nBook name: %s",
    "Can't save file.\nNot enough memory!\n\nFile: %s\nBook name: %s",
};

const SaveMessages SaveAllMessages = {
    "Can't write to file:\n%s",
    "Can't create temporary copy of \"%s\" file\nin folder \"%s\"",
    "File name: %s\n\nBook name: '%s'\n\nCan't write to this file.\n\n"
    "Be sure file is not read-only or drive is not write-protected.",
    "File name: %s\n\nBook name: '%s'.\n\nCan't save this file.\nDrive space is not enough!",
    "File name: %s\n\nBook name: '%s'.\n\nCan't save this file.\nNot enough memory!",
};

static const char ChangedElsewhereText[] =
    "The book file was changed by another program after it was opened.\nOverwrite it?";
const char KeptCopyText[] = "The previous version of the book is kept in the file:\n%s";

// A pointer to member names the field and not a text, so one table serves every set of messages:
// WriteFailed with SaveAllMessages picks that set's writeFailed.
struct OutcomeMessage {
    SaveResult result;
    const char* SaveMessages::*text;
    UINT flags;
};

static const OutcomeMessage OutcomeMessages[] = {
    {CannotCreate, &SaveMessages::cannotCreate, MB_ICONERROR},
    {WriteFailed, &SaveMessages::writeFailed, MB_ICONERROR},
    {NoMemory, &SaveMessages::noMemory, MB_OK},
};

void ShowSaveResult(HWND owner, SaveResult result, const SaveMessages& messages, const char* path,
                    const char* bookName)
{
    // A result without a row in the table, such as Saved, shows nothing.
    for (const OutcomeMessage& outcome : OutcomeMessages) {
        if (outcome.result == result) {
            ShowMessage(owner, outcome.flags, messages.*outcome.text, path, bookName);
        }
    }
}

// The checks before an existing file is overwritten; false, after the
// message or the question's No, when the save must not go on.
static bool MayOverwrite(HWND owner, const BookRecord& book, const SaveMessages& messages)
{
    switch (CheckOverwrite(book)) {
    case OverwriteNotWritable:
        ShowMessage(owner, MB_ICONERROR, messages.writeTestFailed, book.filePath);
        return false;
    case OverwriteChangedElsewhere:
        // Only Yes lets the save go on; any other result of the question counts as a refusal.
        return ShowMessage(owner, MB_YESNO | MB_ICONWARNING, ChangedElsewhereText) == IDYES;
    default:
        return true;
    }
}

bool SaveBookWithMessages(HWND owner, BookRecord* book, const SaveMessages& messages)
{
    const char* path = book->filePath;
    if (!MayOverwrite(owner, *book, messages)) {
        return false;
    }
    char bookName[TITLE_BUFFER];
    RecordTitle(book, bookName);
    // The state the save replaces stays reachable as an earlier version.
    SaveVersioning versioning;
    HCURSOR waiting = SetCursor(Main().busyCursor);
    KeepOutcome kept = KeepVersionBeforeSave(*book, &versioning);
    SetCursor(waiting);
    if (kept == KeepOutcome::NoMemory) {
        ShowSaveResult(owner, NoMemory, messages, path, bookName);
        return false;
    }
    SafeSave save;
    if (!KeepPreviousVersion(*book, &save)) {
        char folder[MAX_PATH] = "";
        GetTempPathA(MAX_PATH, folder);
        ShowMessage(owner, MB_ICONERROR, messages.tempCopyFailed, path, folder);
        return false;
    }
    SetStatusProgress("Saving file: ", path);
    // The wait cursor shows while the book is encoded and written.
    HCURSOR previous = SetCursor(Main().busyCursor);
    SaveBookSafely(*book, &save);
    if (save.result == Saved)
        FinishVersionsAfterSave(*book, &versioning);
    SetCursor(previous);
    RefreshStatusText();
    if (save.result == Saved) {
        return true;
    }
    ShowSaveResult(owner, save.result, messages, path, bookName);
    if (save.keptCopy[0]) {
        ShowMessage(owner, MB_ICONWARNING, KeptCopyText, save.keptCopy);
    }
    return false;
}
