// What the application shell offers the rest of the organiser: the main
// window and its children, the message loop, commands and menu state, the
// status bar, the settings, the start-up list, shut-down and messages.
#pragma once

#include "books/books.h"
#include "editor/datestamp.h"
#include "editor/editor.h"
#include "platform/ui.h"
#include "settings/settings.h"
#include "shell/linktarget.h"
#include "shell/recentlist.h"
#include "tree/tree.h"

#include <memory>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// shell/mainwindow.cpp: the main window's own record
// ---------------------------------------------------------------------------
struct SplitterStateRecord {
    bool dragging;
    int bandX;
};

// The recovery copies of one run: the timer that waits for the changes to
// pause, the thread that writes, and whether the status bar has said that
// no copy can be written.
struct RecoveryState {
    bool armed = false;    // the timer runs
    DWORD firstChange = 0; // when the oldest change not yet in a copy came (GetTickCount)
    bool failureTold = false;
    RecoveryWriter writer;
};

// Everything one main window holds: its children, accelerators, cursors and
// the state of its splitter and focus, the settings, the book store and the
// note editor. Made with the window (CreateMainWindow), reached from its
// handle (GWLP_USERDATA) and freed when the window goes, so a new main
// window starts from nothing that an earlier one left.
struct MainWindowRecord {
    HWND window = nullptr;
    HWND toolbar = nullptr, statusBar = nullptr;
    // A hidden child that the accelerators are translated for. Having no
    // menu of its own, it is sent every key's WM_COMMAND, whatever is greyed
    // in the main window's menu and whoever holds the mouse capture.
    HWND keyTarget = nullptr;
    HACCEL accelerators = nullptr;
    HCURSOR arrowCursor = nullptr, splitterCursor = nullptr, busyCursor = nullptr;
    UINT findMessage = 0;  // "commdlg_FindReplace"
    int toolbarHeight = 0; // the toolbar's client height at the last layout
    HWND savedFocus = nullptr;
    SplitterStateRecord splitter = {};
    struct {
        bool closingBooks;  // a close or a log-off is closing the books, one question after another
        bool ending;        // the last book has gone and WM_DESTROY is on its way
        bool closeDeferred; // a close asked for inside a question of ours, run once it ends
    } closing = {};
    // Listed books that could not be opened at this start but may be readable
    // later (held by another program, on a drive that is absent now, damaged,
    // or their password prompt cancelled): the next list names them again.
    std::vector<std::string> unopenedBooks;
    RecentList recentBooks = {}; // the recent books of the "&Books" menu
    SettingsValues settings = {};
    BookStore store;
    NoteEditor editor;
    RecoveryState recovery;
    VersionCache versionCache; // the names of the texts the store of versions holds
};

// The record of the main window that exists; NULL when there is none.
MainWindowRecord* FindMainWindowRecord(void);
// The record of the main window that exists.
MainWindowRecord& Main(void);

// ---------------------------------------------------------------------------
// shell/startup.cpp: start-up, one instance, the message loop
// ---------------------------------------------------------------------------

#define MAIN_CLASS "_My_Quillory_"
#define MAIN_TITLE "Quillory"
#define SETUP_MUTEX "__Qy-Setup__"
#define INSTANCE_MUTEX "Local\\Quillory-Organiser" // one organiser per session

int RunOrganiser(HINSTANCE instance);
// False when another organiser was found (and brought forward); else the
// instance mutex, to be held for the whole run: its existence says an
// organiser is starting or running in this session, before that organiser's
// window exists (NULL when it could not be made).
bool TakeInstance(HANDLE* instanceMutex);
bool BringRunningOrganiserForward(void);
bool SetupProgramRunning(void);
// Registers the class, loads the accelerators, makes the window and the
// hidden child the accelerators are translated for.
HWND CreateMainWindow(HINSTANCE instance);
void SelectFirstBook(void);
int RunMessageLoop(void);

// ---------------------------------------------------------------------------
// shell/mainwindow.cpp: the main window procedure, children, layout
// ---------------------------------------------------------------------------

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void LayoutMainWindow(int width, int height);
int MeasureToolbarHeight(void); // TB_AUTOSIZE, then toolbarHeight = Toolbar's client height
int StatusBarHeight(void);      // height of StatusBar's window rectangle
void RestoreSavedFocus(void);   // SavedFocus if it is TreeControl or TextBox, else TreeControl

// ---------------------------------------------------------------------------
// shell/toolbar.cpp
// ---------------------------------------------------------------------------
HWND CreateMainToolbar(HWND owner);
const char* ToolbarTipFor(UINT command); // NULL for a command without a tip
LRESULT OnToolbarTipRequest(NMTTDISPINFOA* info);

// ---------------------------------------------------------------------------
// shell/splitter.cpp
// ---------------------------------------------------------------------------

LRESULT OnSplitterMouseMove(HWND window, WPARAM wParam, LPARAM lParam);
LRESULT OnSplitterButtonDown(HWND window, WPARAM wParam, LPARAM lParam);
LRESULT OnSplitterButtonUp(HWND window, WPARAM wParam, LPARAM lParam);
LRESULT OnSplitterKeyDown(HWND window, WPARAM wParam, LPARAM lParam);
void EndSplitterDrag(void); // deactivation: no layout, no repaint

// ---------------------------------------------------------------------------
// shell/commands.cpp: WM_COMMAND and the shell's own actions
// ---------------------------------------------------------------------------
LRESULT OnMainCommand(HWND window, WPARAM wParam, LPARAM lParam);
LRESULT RunCommand(HWND window, UINT command, WPARAM wParam, LPARAM lParam);
void PasteDateTime(void);
void StartUsersGuide(void);

// ---------------------------------------------------------------------------
// shell/undoredo.cpp: Undo and Redo, routed by the focus
// ---------------------------------------------------------------------------
LRESULT UndoCommand(HWND window, WPARAM wParam, LPARAM lParam); // 111
LRESULT RedoCommand(HWND window, WPARAM wParam, LPARAM lParam); // CMD_REDO
LRESULT UndoKey(HWND window, WPARAM wParam, LPARAM lParam);     // Ctrl+Z
// Whether the focus has something Undo or Redo would act on, for the menu.
bool UndoAvailable(void);
bool RedoAvailable(void);

// ---------------------------------------------------------------------------
// shell/aboutbox.cpp and shell/links.cpp (link tests in shell/linktarget.portable.cpp)
// ---------------------------------------------------------------------------
#define ABOUT_WEBPAGE "http://quillory.example.org/"
#define ABOUT_EMAIL "q@example.org"

void ShowAboutBox(HWND owner);
LRESULT OpenLinkAtCaret(HWND window, WPARAM wParam, LPARAM lParam); // 160
// The shell's "open" (ShellExecuteA) through which both hand over a link.
typedef HINSTANCE(WINAPI* ShellOpenFunction)(HWND owner, LPCSTR verb, LPCSTR file,
                                             LPCSTR parameters, LPCSTR folder, INT show);
extern ShellOpenFunction ShellOpen;

// ---------------------------------------------------------------------------
// shell/menustate.cpp: WM_INITMENUPOPUP
// ---------------------------------------------------------------------------
LRESULT OnInitMenuPopup(HWND window, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------------------
// shell/statusbar.cpp
// ---------------------------------------------------------------------------
void RefreshStatusText(void);
void SetStatusText(const char* text);
void SetStatusProgress(const char* prefix, const char* path); // "Loading file: " + path
LRESULT OnMenuSelect(HWND window, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------------------
// shell/startuplist.cpp (line test in shell/startupline.portable.cpp)
// ---------------------------------------------------------------------------
#define STARTUP_FILE "STARTUP.DAT"
bool LoadStartupList(void);
void WriteStartupList(void);
// A book kept in the list because it could not be opened at start has been
// opened since: it is listed only while it stays open.
void ForgetUnopenedBook(const char* path);

// ---------------------------------------------------------------------------
// shell/recentbooks.cpp (the list in shell/recentlist.portable.cpp)
// ---------------------------------------------------------------------------
// Reads the list from the registry and shows it in the "&Books" menu.
void LoadRecentBooks(void);
// A book just opened or saved under this path goes first in the list.
void RememberRecentBook(const char* path);
LRESULT OpenRecentBook(HWND window, WPARAM wParam, LPARAM lParam); // CMD_RECENT_FIRST..LAST

// ---------------------------------------------------------------------------
// shell/shutdown.cpp
// ---------------------------------------------------------------------------
LRESULT OnMainClose(HWND window);
LRESULT OnMainEnable(HWND window, WPARAM enabled); // runs a close deferred by a question
LRESULT OnMainDestroy(HWND window);
LRESULT OnQueryEndSession(HWND window);
bool CloseAllBooks(HWND window); // true when no book is left
bool ModalBoxOpen(void);         // a message box or modal dialog of this thread is open

// ---------------------------------------------------------------------------
// shell/loadbook.cpp, shell/passwordprompt.cpp: opening a book file
// ---------------------------------------------------------------------------
// Reads the file into a new book, selected and expanded, after which the tree
// has the focus; unless quiet, says why when it cannot. A book file that is
// missing or damaged when the copy of its previous version kept by a save
// cut short is there brings the offer to put that copy back, with quiet set
// too; a book that loads takes the files such a save left with it. Before
// the file is read, its recovery copy is offered.
bool LoadBook(const char* path, bool quiet);
// LoadBook with "Loading file: " in the status bar and the busy state, after
// which the tree has the focus.
bool LoadBookWithProgress(const char* path, bool quiet);
// Opens the recovery copy, with the edits its journal adds, as the book
// whose file is path: modified,
// the file's facts those of source (the file the changes were made to), or
// without it its own (none when it is gone), the file untouched.
LoadResult LoadRecoveredBook(const RecoveryFiles& files, const char* path,
                             const SourceIdentity* source);

struct PasswordRequest {
    char path[MAX_PATH];
    BYTE key[kKeySize];
};
INT_PTR PasswordPromptDialog(HWND owner, PasswordRequest* request); // 1 OK, 0 cancel
// The message handling both password dialogs share: WM_INITDIALOG and OK run
// the dialog's own handlers, Cancel and Close end the dialog with 0, and
// "Mask password" toggles its mark and the masking of the edit boxes (the
// second, where the password is typed again, 0 when there is none).
struct PasswordBoxes {
    int maskId;
    int editId;
    int confirmId;
    INT_PTR (*onInit)(HWND dialog, LPARAM data);
    void (*onOk)(HWND dialog);
};
INT_PTR PasswordDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                              const PasswordBoxes& boxes);

// ---------------------------------------------------------------------------
// shell/savebook.cpp: saving a book over its file, with the messages
// ---------------------------------------------------------------------------
// The message texts each caller uses for the outcomes of a save.
struct SaveMessages {
    const char* writeTestFailed;
    const char* tempCopyFailed;
    const char* cannotCreate;
    const char* writeFailed;
    const char* noMemory;
};
extern const SaveMessages CloseBookMessages, SaveAllMessages;
// Where a kept copy that could not be put back lies, told after the failure.
extern const char KeptCopyText[];

// SaveBookSafely with the question when the file was changed elsewhere, the
// progress in the status bar, the wait cursor, and the caller's message for
// what went wrong. True when the book was saved.
bool SaveBookWithMessages(HWND owner, BookRecord* book, const SaveMessages& messages);
// The caller's message for CannotCreate, WriteFailed or NoMemory; nothing for Saved.
void ShowSaveResult(HWND owner, SaveResult result, const SaveMessages& messages, const char* path,
                    const char* bookName);

// ---------------------------------------------------------------------------
// shell/versions.cpp, shell/versionsdialog.cpp: earlier versions of the books
// ---------------------------------------------------------------------------
// A save is about to replace the book's file: unless the settings turn
// versions off, the file's state is kept as the book's newest version, and
// the state the save writes is drafted (PrepareVersionsForSave).
KeepOutcome KeepVersionBeforeSave(const BookRecord& book, SaveVersioning* versioning);
// Books -> "Earlier versions": the selected book's versions in dialog 7,
// and what the user chose there.
void ShowEarlierVersions(HWND owner);
enum VersionChoice { VersionsClosed, VersionOpen, VersionRestore };
struct VersionsDialogRecord {
    BookRecord* book = nullptr;
    std::vector<VersionInfo> versions; // oldest first; the list shows the newest first
    VersionChoice choice = VersionsClosed;
    uint32_t number = 0; // of the version chosen
};
// 1 when Open or Restore chose a version, 0 when closed.
INT_PTR VersionsDialog(HWND owner, VersionsDialogRecord* record);
// A version's time in local time, "2004-01-05 09:07:30".
#define VERSION_TIME_SIZE 32
void FormatVersionTime(uint64_t time, char text[VERSION_TIME_SIZE]);

// ---------------------------------------------------------------------------
// shell/recovery.cpp: writing the recovery copies;
// shell/recoveryoffer.cpp: offering them
// ---------------------------------------------------------------------------
#define RECOVERY_TIMER 1
#define QY_RECOVERY_WRITTEN (WM_APP + 5) // the writer's thread is done
// A book changed: the timer starts, or starts again while the changes have
// not waited too long.
void OnBookChanged(HWND window);
// The changes paused: the next changed book's copy is written, unless a
// question, a dialog, a drag or a close is under way (then later).
void OnRecoveryTimer(HWND window);
void OnRecoveryWritten(HWND window);
// The book is saved over its file, which then holds all a copy of it could
// (every copy goes), or closes or leaves its path (the copy of this run goes;
// one an earlier run left and the user kept stays); once any write under
// way has ended.
enum RecoveryEnd { BookSavedOverCopy, BookLeftCopy };
void ForgetRecoveryCopy(BookRecord* book, RecoveryEnd end);

enum RecoveryOffer { RecoveryNotTaken, RecoveryOpened, RecoveryCancelled };
// A recovery copy of the book at path brings the question, which says so
// when the book's file has changed since the copy was made from it or is
// gone; Yes opens the copy as the book, No asks whether to discard it. A
// copy whose very bytes the file holds goes unasked. RecoveryNotTaken when
// the file's own state is to load.
RecoveryOffer OfferRecoveredChanges(const char* path);
// At start: the copies of books not open yet are offered, and a book whose changes are not taken
// opens from its file; copies that cannot be read are reported.
void OfferRecoveredBooks(void);

// ---------------------------------------------------------------------------
// shell/bookcommands.cpp, shell/setpassword.cpp, shell/bookhelpers.cpp
// ---------------------------------------------------------------------------
void NewBook(HWND owner);
void OpenBook(HWND owner);
// Open book after the file is chosen: the already-open warning, or the load.
enum OpenOutcome { BookOpened, BookNotOpened, BookAlreadyOpen };
OpenOutcome OpenBookFile(HWND owner, const char* path);
bool CloseBook(HWND owner, BookRecord* book);
void SaveAllBooks(HWND owner);
void SaveBookAs(HWND owner);
void SetBookPassword(HWND owner);
INT_PTR SetPasswordDialog(HWND owner, BookRecord* book); // 1 OK, 0 cancel

// The open book whose file has this path as written; NULL for none.
BookRecord* OpenBookWithPath(const char* path);
// True when an open book has this path, or another spelling of its file.
bool IsBookOpen(const char* path);
void BeginBusy(void);
void EndBusy(void);

// The busy state (wait cursor, main window disabled) for the length of a scope.
class BusyScope {
  public:
    BusyScope()
    {
        BeginBusy();
    }
    ~BusyScope()
    {
        End();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

    void End()
    {
        if (busy_)
            EndBusy();
        busy_ = false;
    }

  private:
    bool busy_ = true;
};
