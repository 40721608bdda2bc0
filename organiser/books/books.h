// What the book files subsystem offers the rest of the organiser: loading,
// saving through a safe replace, and the book commands with their helpers.
#pragma once

#include "books/bookcodec.h"
#include "books/savenames.h"

// ---------------------------------------------------------------------------
// books/loader.cpp and books/passwordprompt.cpp
// ---------------------------------------------------------------------------
// A book file that is missing or damaged when the copy of its previous
// version kept by a save cut short is there brings the offer to put that copy
// back, with quiet set too; a book that loads takes the files such a save
// left with it (saveleftovers.cpp).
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

// How a book file is written. A new file beside the book, made under a name
// no other file has (CREATE_NEW), that then takes the book's place in one
// rename; where none can be made there (no room in the path, no right to
// make files), the book itself is rewritten; a file already there under the
// new file's name, which the organiser did not make, is never touched.
enum BookFileRoute { RouteBeside, RouteInPlace, RouteTaken };
BookFileRoute ChooseBookFileRoute(const char* path);
SaveResult SaveBookTo(HTREEITEM bookItem, BookFileRoute route);
SaveResult SaveBook(HTREEITEM bookItem); // by the route ChooseBookFileRoute gives
bool CanOpenForWriting(const char* path);
// The copy of the book that a rewrite in place takes first lies in the
// temporary folder under the name KeptCopyFileName gives; false when the
// folder's path leaves no room for it.
bool KeptCopyPath(const char* path, char keptPath[MAX_PATH]);
bool MakeTempCopy(const char* path, char tempName[MAX_PATH]);
// Where a kept copy that could not be put back lies, told after the failure.
extern const char KeptCopyText[];
bool RestoreTempCopy(const char* tempName, const char* path);
void RefreshFileFacts(BookRecord* record);
bool SaveBookSafely(HWND owner, HTREEITEM bookItem, const SaveMessages& messages);
// The caller's message for CannotCreate, WriteFailed or NoMemory; nothing for Saved.
void ShowSaveResult(HWND owner, SaveResult result, const SaveMessages& messages, const char* path,
                    const char* bookName);

// ---------------------------------------------------------------------------
// books/saveleftovers.cpp: what a save cut short left, found when its book opens
// ---------------------------------------------------------------------------
// The book did not load: offers its kept copy; true once the copy is back
// in the book's place.
bool PutKeptCopyBack(const char* path);
// The book loaded whole: its kept copy goes, and so does a new file beside
// it that a save made (empty, or starting as a book file does).
void RemoveSaveLeftovers(const char* path);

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
