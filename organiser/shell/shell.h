// What the application shell offers the rest of the organiser: the main
// window and its children, the message loop, commands and menu state, the
// status bar, the settings, the start-up list, shut-down and messages.
#pragma once

#include "shell/datestamp.h"
#include "shell/settingscheck.h"
#include "shell/linktarget.h"

// ---------------------------------------------------------------------------
// shell/startup.cpp: start-up, one instance, the message loop
// ---------------------------------------------------------------------------
extern HINSTANCE AppInstance;
extern HWND MainWindow;

#define MAIN_CLASS "_My_Quillory_"
#define MAIN_TITLE "Quillory"
#define SETUP_MUTEX "__Qy-Setup__"
#define INSTANCE_MUTEX "Local\\Quillory-Organiser" // one organiser per session

int RunOrganiser(HINSTANCE instance);
bool TakeInstance(void); // false when another organiser was found (and brought forward)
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
int MeasureToolbarHeight(void);    // TB_AUTOSIZE, then toolbarHeight = Toolbar's client height
int StatusBarHeight(void);         // height of StatusBar's window rectangle
void RestoreSavedFocus(void);      // SavedFocus if it is TreeControl or TextBox, else TreeControl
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
// shell/settings.cpp (checks in shell/settingscheck.portable.cpp)
// ---------------------------------------------------------------------------
extern FontSettingsRecord FontSettings;
extern int ColorScheme;
extern int xDivider;
extern int stagedColorScheme, stagedDivider; // filled by LoadSettings
extern bool WordWrap;

#define SETTINGS_KEY "Software\\Vaskor\\Quillory 1.0"
#define WORD_WRAP_SETTING "WordWrap" // "1" or "0", a value of its own beside the eight

bool LoadSettings(void);
void SaveSettings(void);
// Word wrap is on only when its value holds "1"; it stands outside the
// all-or-nothing eight, so a missing value takes none of them with it.
bool LoadWordWrap(void);
const char* ProgramFolderPath(const char* fileName);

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
// shell/messages.cpp: the one way the organiser shows a message box
// ---------------------------------------------------------------------------
#define APP_CAPTION "Quillory"
// wsprintfA-formats into a module buffer; caption "Quillory".
int ShowMessage(HWND owner, UINT flags, const char* format, ...);

// ---------------------------------------------------------------------------
// Each file's state back to how the program starts (defined at the end of the
// file named), for a new main window in the same process
// ---------------------------------------------------------------------------
void ResetStartupState(void);     // shell/startup.cpp
void ResetMainWindowState(void);  // shell/mainwindow.cpp
void ResetSplitterState(void);    // shell/splitter.cpp
void ResetSettingsState(void);    // shell/settings.cpp
void ResetShutdownState(void);    // shell/shutdown.cpp
void ResetRecentBooksState(void); // shell/recentbooks.cpp
