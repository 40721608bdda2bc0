// The test library every Wine test uses: the real main window created and torn
// down in-process, message boxes and dialogs answered from inside the test,
// book files written on disk, and the real organiser started as a process.
#pragma once

#include "platform/owners.h"
#include "resources/resource.h"
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

// --- in-process main window ------------------------------------------------
// Each test gets a fresh MainWindow, shown maximized and laid out, with no
// book open, the registry settings as they are, and a local application-data
// folder of its own (LOCALAPPDATA), so no recovery copy outlives its test. TearDown closes every
// book without asking and destroys the window.
class OrganiserTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

// Runs every message waiting for this thread (and the timers that are due).
void PumpMessages();
// Runs this thread's messages until none is waiting (no input, posted or
// sent message, paint or due timer); false when the queue is still busy
// after timeoutMs.
bool WaitForIdleQueue(DWORD timeoutMs = 5000);
// Removes every open book (records and items) without a question.
void DiscardAllBooks();
// The text of StatusBar's part 0.
std::string StatusText();
// The titles of the open books, top to bottom.
std::vector<std::string> BookTitles();
// Where the start-up list of the program under test lies: STARTUP.DAT beside it.
std::string ListPath();
// Tests name the books, sections and notes by their records, which stay
// while TreeControl makes and deletes the items of the branches the user
// opens and closes.
// Puts a book straight into the store (no file), sorted among the books.
NodeRecord* AddBook(const char* title, const char* description = "",
                    const char* path = "C:\\book.QY");
// Selects the record (NULL: none) as a click does, expanding its ancestors
// as the user would, and runs the messages the selection change leaves
// waiting.
void SelectItem(NodeRecord* record);
// Saves the record's book into its own file as the saver does, by the route
// the file allows, without the safe replace.
SaveResult SaveBook(NodeRecord* book);
// Puts a section or note under parent, after its last child (no sorting);
// it gets an item only when the parent's children are shown.
NodeRecord* AddNode(NodeRecord* parent, NodeKind kind, const char* title, const char* text = "");
// The text of an item of a tree view of this process ("" when none).
std::string ItemText(HWND tree, HTREEITEM item);
// An item of TreeControl that stands for no record (parameter 0), last under
// parent (TVI_ROOT: among the books), selected as a click does.
HTREEITEM SelectBareItem(HTREEITEM parent, const char* title);

// --- message boxes and dialogs ------------------------------------------------
// What a message box (or any #32770 dialog) showed when it opened.
struct ShownDialog {
    HWND window;
    HWND owner;
    std::string caption;
    std::string text; // the message box's text (control 0xFFFF), "" for other dialogs
    UINT icon;        // MB_ICONERROR, MB_ICONWARNING, MB_ICONINFORMATION, MB_ICONQUESTION or 0
    UINT buttons;     // MB_OK, MB_OKCANCEL, MB_YESNO, MB_YESNOCANCEL (from the buttons present)
};

// While alive, answers each dialog that opens on this thread with the next
// queued answer, and records what it showed. A dialog with no answer left is
// cancelled (IDCANCEL) and counted in unanswered, so a test never hangs.
class DialogAnswerer {
  public:
    DialogAnswerer();
    ~DialogAnswerer();
    // Press a button of a message box (IDYES, IDNO, IDCANCEL, IDOK).
    void Press(int buttonId);
    // Run code on the dialog (fill controls, then press a button with
    // PressButton), for templates and the common dialogs.
    void Handle(std::function<void(HWND dialog)> action);
    std::vector<ShownDialog> shown;
    int unanswered = 0;
};
// Posts a click of the button (BM_CLICK style WM_COMMAND) to a dialog.
void PressButton(HWND dialog, int buttonId);
// Answers the system Open / Save As dialog with a full path.
std::function<void(HWND)> ChooseFileAnswer(const std::string& path);

// --- files ---------------------------------------------------------------
// The folder of the running test program, without a backslash at the end.
std::string ProgramFolder();
// A private folder for one test (removed at exit of the test program), as a
// Windows path ending without a backslash.
std::string TestFolder();
std::string ReadWholeFile(const std::string& path);
bool WriteWholeFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
// The names of the files (not the folders) in folder, in the order found.
std::vector<std::string> FileNamesIn(const std::string& folder);
// Opens the file for reading and shares nothing, so that no one else can open
// it until the handle is closed; INVALID_HANDLE_VALUE when it cannot.
HANDLE HoldFile(const std::string& path);
// The small drive the test script mounts for this program and names in
// QY_FULL_DRIVE ("Q:"), "" when there is none.
std::string FullDrive();
// The folder of that name at the top of the full drive, made when missing;
// "" when there is no full drive.
std::string FullDriveFolder(const char* name);
// Names of the files in the temporary folder that start with "QY".
std::vector<std::string> TempCopies();
// Points TMP and TEMP at another folder until Restore or the end of the scope.
class TempFolderSwitch {
  public:
    TempFolderSwitch();
    ~TempFolderSwitch();
    TempFolderSwitch(const TempFolderSwitch&) = delete;
    TempFolderSwitch& operator=(const TempFolderSwitch&) = delete;
    void Point(const std::string& folder);
    void Restore();

  private:
    char tmp[MAX_PATH] = "", temp[MAX_PATH] = "";
    bool hadTmp, hadTemp;
};

// --- settings in the registry ---------------------------------------------------
typedef std::map<std::string, std::string> SettingValues;
// The organiser's settings key under HKEY_CURRENT_USER.
extern const char kSettingsKey[];
// Removes the settings key with all its values.
void DeleteSettingsKey();
// Writes exactly these values (as REG_SZ with their terminator) into a fresh key.
void StoreSettings(const SettingValues& values);
// The stored text of a value, or "<missing>"; checks that the type is REG_SZ
// and that the stored length counts the terminator.
std::string StoredSetting(const char* name);
bool SettingsKeyExists();

// --- texts ---------------------------------------------------------------------
// The format with its first "%s" replaced by first and its second by second.
std::string Format(const char* format, const std::string& first, const std::string& second = "");

// --- windows of this thread ----------------------------------------------------
// The whole text of a window of this thread, however long ("" for NULL).
std::string ControlText(HWND window);
std::string ClassOf(HWND window);
// A dialog window ("#32770") of this thread, NULL when none is open.
HWND ThreadDialog();
// Puts the text on the clipboard as CF_TEXT, owned by MainWindow; false when
// it cannot.
bool PutOnClipboard(const std::string& text);
// The clipboard's CF_TEXT, "" when it holds none.
std::string ClipboardText();
// A plain visible window of the test program, to take the foreground from
// the program under test.
struct OtherWindow {
    OtherWindow();
    ~OtherWindow();
    OtherWindow(const OtherWindow&) = delete;
    OtherWindow& operator=(const OtherWindow&) = delete;
    // True once the window holds the foreground (waits a few seconds at most).
    bool TakeForeground();
    HWND window;
};

// --- the real organiser as a process ------------------------------------------
// A path of the build machine ("/work/x") as Wine sees it ("Z:\work\x").
std::string WindowsPath(std::string path);
struct OrganiserProcess {
    PROCESS_INFORMATION info{};
    std::string folder; // the folder the exe was copied into
    HWND window = NULL; // its main window, once found
};
// Copies quillory.exe (and QY-HELP.EXE when built) into folder (created when
// missing) and starts it; waits up to timeoutMs for its main window when
// waitForWindow is set.
OrganiserProcess StartOrganiser(const std::string& folder, bool waitForWindow = true,
                                DWORD timeoutMs = 30000);
// Waits for the process to end; returns its exit code, or STILL_ACTIVE on timeout.
DWORD WaitForExit(OrganiserProcess& process, DWORD timeoutMs = 30000);
// Ends the process hard if it still runs, and closes the handles.
void StopOrganiser(OrganiserProcess& process);
// Ends the organiser however the test leaves: only one organiser may run,
// so one left behind would spoil every later start.
struct RunningOrganiser {
    explicit RunningOrganiser(OrganiserProcess started) : process(started) {}
    ~RunningOrganiser()
    {
        StopOrganiser(process);
    }
    OrganiserProcess process;
};
// Runs a console program (a whole command line) with input on its standard
// input; *output gets what it wrote to standard output and standard error.
// Returns its exit code, or -1 when it could not start or did not end in time.
int RunConsoleProgram(const std::string& commandLine, const std::string& input, std::string* output,
                      DWORD timeoutMs = 30000);
// The command line that starts qybook.exe of this build, arguments to follow.
std::string QybookCommand();
// A top-level "#32770" window of that process, NULL when none appears in time.
HWND FindProcessDialog(DWORD processId, DWORD timeoutMs = 15000);
// The first window of the class below parent, at any depth (also across
// processes), NULL when there is none.
HWND FindChildWindow(HWND parent, const char* className);
// Text of a window of another process (WM_GETTEXT is marshalled).
std::string WindowText(HWND window);
// Sends a message to a window of another process and waits for the answer
// (at most timeoutMs); returns its result, or 0 when it timed out.
LRESULT SendTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs = 30000);
// The text of a tree item in another process's tree view ("" when none).
std::string RemoteItemText(HWND tree, HTREEITEM item);
// Waits until test() is true, pumping this thread's messages; false on timeout.
bool WaitUntil(const std::function<bool()>& test, DWORD timeoutMs = 30000);
