// The organiser's shared handles, records and operations, grouped by the
// file that owns them. Every file of the organiser includes this header.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

#include "books/bookcodec.h"
#include "resources/resource.h"

// ---------------------------------------------------------------------------
// Records (tree/treestore.cpp)
// ---------------------------------------------------------------------------
typedef INT32 NodeKind;
enum : INT32 { KIND_NONE = -1, KIND_BOOK = 0, KIND_SECTION = 1, KIND_NOTE = 2 };

// Both records begin with item, kind and the text, so code holding an item's
// parameter reads those without knowing which record it has.
struct BookRecord {
    HTREEITEM item;
    NodeKind kind;
    char* description;
    char filePath[MAX_PATH];
    BYTE modified;
    INT32 hasPassword;
    PasswordKey passwordKey;
    DWORD fileSize;
    SYSTEMTIME savedTime;
};

struct NodeRecord {
    HTREEITEM item;
    NodeKind kind;
    char* text;
};

// Titles are read back with a limit of 259 characters (258 and a terminator).
#define TITLE_BUFFER 260
#define TITLE_LIMIT 259
// A title changed in place is cut to this many bytes.
#define RENAME_LIMIT 50
// A note or description holds at most this many bytes ("32 Kb").
#define NOTE_LIMIT 32766

// ---------------------------------------------------------------------------
// shell/startup.cpp: start-up, one instance, the message loop
// ---------------------------------------------------------------------------
extern HINSTANCE AppInstance;
extern HWND MainWindow;
extern HACCEL AcceleratorTable;

#define MAIN_CLASS "_My_Quillory_"
#define MAIN_TITLE "Quillory"
#define SETUP_MUTEX "__Qy-Setup__"

int RunOrganiser(HINSTANCE instance);
bool BringRunningOrganiserForward(void);
bool SetupProgramRunning(void);
HWND CreateMainWindow(HINSTANCE instance); // registers the class, loads the accelerators
void SelectFirstBook(void);
int RunMessageLoop(void);

// ---------------------------------------------------------------------------
// shell/mainwindow.cpp: the main window procedure, children, layout
// ---------------------------------------------------------------------------
extern HWND Toolbar, TreeControl, StatusBar;
extern HMENU SHORTCUT_BOOK, SHORTCUT_SECTION, SHORTCUT_NOTE;
extern HCURSOR ArrowCursor, SplitterCursor, CopyCursor, NoDropCursor, BusyCursor;
extern HIMAGELIST TreeImages;
extern HICON TreeIcons[6];
extern UINT FindMessage;
extern int toolbarHeight;
extern HWND SavedFocus;

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void LayoutMainWindow(int width, int height);
int MeasureToolbarHeight(void); // TB_AUTOSIZE, then toolbarHeight = Toolbar's client height
int StatusBarHeight(void);       // height of StatusBar's window rectangle
void RestoreSavedFocus(void); // SavedFocus if it is TreeControl or TextBox, else TreeControl
LRESULT PaintNothing(HWND window); // BeginPaint and EndPaint only

// ---------------------------------------------------------------------------
// shell/toolbar.cpp
// ---------------------------------------------------------------------------
HWND CreateMainToolbar(HWND owner);
const char* ToolbarTipFor(UINT command); // NULL for a command without a tip
LRESULT OnToolbarTipRequest(NMTTDISPINFOA* info);

// ---------------------------------------------------------------------------
// shell/splitter.cpp
// ---------------------------------------------------------------------------
struct SplitterStateRecord {
    bool dragging;
    int bandX;
};
extern SplitterStateRecord SplitterState;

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
void ShowAboutBox(HWND owner);

// shell/datestamp.portable.cpp
#include "shell/datestamp.h"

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
// shell/settings.cpp (checks in shell/settingscheck.portable.cpp)
// ---------------------------------------------------------------------------
#include "shell/settingscheck.h"
extern FontSettingsRecord FontSettings;
extern int ColorScheme;
extern int xDivider;
extern int stagedColorScheme, stagedDivider; // filled by LoadSettings

#define SETTINGS_KEY "Software\\Vaskor\\Quillory 1.0"

bool LoadSettings(void);
void SaveSettings(void);
const char* ProgramFolderPath(const char* fileName);

// ---------------------------------------------------------------------------
// shell/startuplist.cpp (line test in shell/startupline.portable.cpp)
// ---------------------------------------------------------------------------
#define STARTUP_FILE "STARTUP.DAT"
bool LoadStartupList(void);
void WriteStartupList(void);

// ---------------------------------------------------------------------------
// shell/shutdown.cpp
// ---------------------------------------------------------------------------
LRESULT OnMainClose(HWND window);
LRESULT OnMainDestroy(HWND window);
LRESULT OnQueryEndSession(HWND window);
bool CloseAllBooks(HWND window); // true when no book is left

// ---------------------------------------------------------------------------
// shell/messages.cpp: the one way the organiser shows a message box
// ---------------------------------------------------------------------------
#define APP_CAPTION "Quillory"
// wsprintfA-formats into a module buffer; caption "Quillory".
int ShowMessage(HWND owner, UINT flags, const char* format, ...);

// ---------------------------------------------------------------------------
// tree/treestore.cpp: records and the tree store
// ---------------------------------------------------------------------------
HTREEITEM InsertBookItem(const char* title, const char* description, const char* filePath,
                         DWORD fileSize, INT32 hasPassword, const PasswordKey& key,
                         const SYSTEMTIME& savedTime);
HTREEITEM InsertTreeItem(HWND tree, HTREEITEM parent, HTREEITEM insertAfter, UINT mask,
                         const char* title, int image, int selectedImage, LPARAM parameter);
NodeRecord* NewNodeRecord(HTREEITEM item, NodeKind kind, const char* text);
void FreeSubtreeRecords(HTREEITEM item, HTREEITEM stopItem);
void DeleteSubtree(HTREEITEM item);
HTREEITEM OwningBookItem(HWND tree, HTREEITEM item);
NodeKind SelectedKind(void);
bool IsAncestor(HTREEITEM item, HTREEITEM candidate);
bool AnyBookModified(void);
void MarkBookModified(HTREEITEM item);
void SortChildren(HWND tree, HTREEITEM parent);
int CALLBACK CompareNodes(LPARAM first, LPARAM second, LPARAM unused);
void StoreNodeText(NodeRecord* record);
void CommitTextBox(void);
void ShowNodeText(NodeRecord* record);
void OnSelectionChanged(NMTREEVIEWA* change);

// Small readers of TreeControl items.
NodeRecord* ItemRecord(HTREEITEM item);       // NULL when the item has none
BookRecord* BookOf(HTREEITEM item);           // the owning book's record
bool ItemTitle(HTREEITEM item, char title[TITLE_BUFFER]);
HTREEITEM SelectedItem(void);
HTREEITEM NextItem(HTREEITEM item, UINT relation); // TVM_GETNEXTITEM

// ---------------------------------------------------------------------------
// tree/treeedit.cpp: adding, deleting, renaming, TreeControl notifications
// ---------------------------------------------------------------------------
void AddSection(HWND window);
void AddNote(HWND window);
void DeleteSelected(HWND window);
void RenameSelected(HWND window);
LRESULT OnTreeNotify(HWND window, NMHDR* header);

// ---------------------------------------------------------------------------
// tree/treedrag.cpp: drag and drop (moves and copies come later)
// ---------------------------------------------------------------------------
struct TreeDragRecord {
    bool active;
    HTREEITEM sourceItem;
    bool moveMode;
    HIMAGELIST dragImage;
};
extern TreeDragRecord TreeDrag;

LRESULT OnTreeBeginDrag(HWND window, NMTREEVIEWA* info);
LRESULT OnTreeDragMove(HWND window, WPARAM wParam, LPARAM lParam);
LRESULT OnTreeDrop(HWND window, WPARAM wParam, LPARAM lParam);
void CancelTreeDrag(void);

// ---------------------------------------------------------------------------
// tree/later.cpp: commands whose actions come in later steps
// ---------------------------------------------------------------------------
LRESULT MoveSelectedItem(HWND window, WPARAM wParam, LPARAM lParam); // 133, 143, 202
LRESULT CopySelectedItem(HWND window, WPARAM wParam, LPARAM lParam); // 134, 144, 203
LRESULT SearchBooks(HWND window, WPARAM wParam, LPARAM lParam);      // 103

// ---------------------------------------------------------------------------
// books/loader.cpp and books/passwordprompt.cpp
// ---------------------------------------------------------------------------
bool LoadBook(const char* path, bool quiet);
// False when memory for an item or record could not be had; the items made
// so far stay under parent.
bool ReadEntries(HTREEITEM parent, const uint8_t* image, uint32_t entry);
// Size and local last-write time of an open file.
bool ReadFileFacts(HANDLE file, DWORD* size, SYSTEMTIME* savedTime);

struct PasswordRequest {
    char path[MAX_PATH];
    BYTE key[kKeySize];
};
INT_PTR PasswordPromptDialog(HWND owner, PasswordRequest* request); // 1 OK, 0 cancel
// "Mask password" of both password dialogs: toggles the mark and the masking.
void ToggleMask(HWND dialog, int checkBoxId, int editId);

// ---------------------------------------------------------------------------
// books/saver.cpp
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
bool CloseBook(HWND owner, HTREEITEM bookItem);
void SaveAllBooks(HWND owner);
void SaveBookAs(HWND owner);
void SetBookPassword(HWND owner);
INT_PTR SetPasswordDialog(HWND owner, HTREEITEM bookItem); // 1 OK, 0 cancel

#define ASK_DELETE 1
#define ASK_SAVE 2
int AskAboutItem(HWND owner, HTREEITEM item, int mode);
bool IsBookOpen(const char* path);
void BeginBusy(void);
void EndBusy(void);
const char* ChooseOpenFile(const char* filter, char buffer[MAX_PATH], const char* initialFolder);
const char* ChooseSaveFile(const char* filter, char buffer[MAX_PATH], const char* initialFolder);

// ---------------------------------------------------------------------------
// editor/rightpanel.cpp, editor/fontcolors.cpp: RightPanel and TextBox
// ---------------------------------------------------------------------------
extern HWND RightPanel, InfoPanel, TextBox;
extern HFONT TextBoxFont;
extern HBRUSH TextBoxBrush;
extern int panelWidth, panelHeight;

#define RIGHT_PANEL_CLASS "_BookInfoClass_"
#define INFO_PANEL_CLASS "mypanel"

HWND CreateRightPanel(HWND owner);
LRESULT ChooseTextBoxFont(HWND window, WPARAM wParam);
LRESULT ChooseColorScheme(HWND window, WPARAM wParam);
void SchemeColors(int scheme, COLORREF* text, COLORREF* background);
// Creates the text box font from the LOGFONT, sets it and deletes the old one.
void ReplaceTextBoxFont(const LOGFONTA* font);
// editor/textbox.cpp: first-edit marking and status refresh on key and button releases.
void SubclassTextBox(HWND textBox);

// ---------------------------------------------------------------------------
// editor/infopanel.cpp (formatters in editor/infoformat.portable.cpp)
// ---------------------------------------------------------------------------
LRESULT CALLBACK InfoPanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void RefreshInfoPanel(void);

// ---------------------------------------------------------------------------
// editor/findreplace.cpp: the modeless Find and Replace dialogs (later step)
// ---------------------------------------------------------------------------
extern HWND FindReplaceDialog;
LRESULT HandleFindReplace(HWND window, WPARAM wParam, LPARAM lParam);
LRESULT FindInNote(HWND window, WPARAM wParam, LPARAM lParam);    // 147
LRESULT ReplaceInNote(HWND window, WPARAM wParam, LPARAM lParam); // 148

// ---------------------------------------------------------------------------
// editor/noteio.cpp: note import and export (later step)
// ---------------------------------------------------------------------------
LRESULT SaveNoteToFile(HWND window, WPARAM wParam, LPARAM lParam);   // 145
LRESULT LoadNoteFromFile(HWND window, WPARAM wParam, LPARAM lParam); // 146

// ---------------------------------------------------------------------------
// shell/links.cpp (later step)
// ---------------------------------------------------------------------------
LRESULT OpenLinkAtCaret(HWND window, WPARAM wParam, LPARAM lParam); // 160
