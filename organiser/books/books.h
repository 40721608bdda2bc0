// What the book files subsystem offers the rest of the organiser: loading,
// saving through a safe replace, and the book commands with their helpers.
#pragma once

#include "books/bookcodec.h"

// ---------------------------------------------------------------------------
// books/loader.cpp and books/passwordprompt.cpp
// ---------------------------------------------------------------------------
// The deepest a section or note may lie in its book (0: directly in the
// book). The tree view recurses once per level when it deletes a branch, so
// the loader refuses deeper books as damaged, and no move or copy makes one.
static const size_t kDeepestEntryDepth = 10000;

bool LoadBook(const char* path, bool quiet);
// False when memory for an item or record could not be had; the items made
// so far stay under parent.
bool ReadEntries(HTREEITEM parent, const uint8_t* image, uint32_t entry);
// What a book remembers of its file, to show it and to notice a change.
struct FileFacts {
    DWORD size;
    SYSTEMTIME savedTime; // the last-write time in local time
    FILETIME writeTime;   // the last-write time as the file system keeps it
};
bool ReadFileFacts(HANDLE file, FileFacts* facts);

struct PasswordRequest {
    char path[MAX_PATH];
    BYTE key[kKeySize];
};
INT_PTR PasswordPromptDialog(HWND owner, PasswordRequest* request); // 1 OK, 0 cancel
// The message handling both password dialogs share: WM_INITDIALOG and OK run
// the dialog's own handlers, Cancel and Close end the dialog with 0, and
// "Mask password" toggles its mark and the masking of the edit box.
struct PasswordBoxes {
    int maskId;
    int editId;
    INT_PTR (*onInit)(HWND dialog, LPARAM data);
    void (*onOk)(HWND dialog);
};
INT_PTR PasswordDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                              const PasswordBoxes& boxes);

// ---------------------------------------------------------------------------
// books/saver.cpp and books/safereplace.cpp
// ---------------------------------------------------------------------------
enum SaveResult { Saved = 1, CannotCreate = 0, NoMemory = 2, WriteFailed = -1 };

// The message texts each caller uses for the outcomes of a save.
struct SaveMessages {
    const char* writeTestFailed;
    const char* tempCopyFailed;
    const char* cannotCreate;
    const char* writeFailed;
    const char* noMemory;
};
extern const SaveMessages CloseBookMessages, SaveAllMessages;

SaveResult SaveBook(HTREEITEM bookItem);
// A save writes the new version into the book's name with this added, beside
// the book, and then renames it over the book.
constexpr char NewBookFileExtension[] = ".new";
// True when the last write had to empty the book file to rewrite it in place.
bool LastWriteEmptiedBookFile(void);
bool CanOpenForWriting(const char* path);
bool MakeTempCopy(const char* path, char tempName[MAX_PATH]);
bool RestoreTempCopy(const char* tempName, const char* path);
void RefreshFileFacts(BookRecord* record);
bool SaveBookSafely(HWND owner, HTREEITEM bookItem, const SaveMessages& messages);
// The caller's message for CannotCreate, WriteFailed or NoMemory; nothing for Saved.
void ShowSaveResult(HWND owner, SaveResult result, const SaveMessages& messages, const char* path,
                    const char* bookName);

// ---------------------------------------------------------------------------
// books/bookcommands.cpp, books/setpassword.cpp, books/bookhelpers.cpp
// ---------------------------------------------------------------------------
void NewBook(HWND owner);
void OpenBook(HWND owner);
// Open book after the file is chosen: the already-open warning, or the load.
enum OpenOutcome { BookOpened, BookNotOpened, BookAlreadyOpen };
OpenOutcome OpenBookFile(HWND owner, const char* path);
bool CloseBook(HWND owner, HTREEITEM bookItem);
void SaveAllBooks(HWND owner);
void SaveBookAs(HWND owner);
void SetBookPassword(HWND owner);
INT_PTR SetPasswordDialog(HWND owner, HTREEITEM bookItem); // 1 OK, 0 cancel

#define ASK_DELETE 1
#define ASK_SAVE 2
int AskAboutItem(HWND owner, HTREEITEM item, int mode);
// Two paths written alike, letter case aside (CompareStringA).
bool SamePathText(const char* one, const char* other);
// True when an open book has this path, or another spelling of its file.
bool IsBookOpen(const char* path);
// LoadBook with "Loading file: " in the status bar and the busy state, after
// which the tree has the focus.
bool LoadBookWithProgress(const char* path, bool quiet);
void BeginBusy(void);
void EndBusy(void);
const char* ChooseOpenFile(const char* filter, char buffer[MAX_PATH], const char* initialFolder);
const char* ChooseSaveFile(const char* filter, char buffer[MAX_PATH], const char* initialFolder);

// ---------------------------------------------------------------------------
// Each file's state back to how the program starts (defined at the end of the
// file named), for a new main window in the same process
// ---------------------------------------------------------------------------
void ResetBookCommandsState(void); // books/bookcommands.cpp
void ResetSafeReplaceState(void);  // books/safereplace.cpp
