// The real organiser hands links to the real shell: Ctrl+L on a note's line
// and a click on either link of the About box reach the browser and the
// mail program the system names, here a command that writes down what it
// was given; Ctrl+L on texts the shell cannot take whole hands it nothing,
// and the organiser stays up.
#include "harness.h"
#include "memorybook.h"
#include "unixcommands.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kWineBrowserKey = "Software\\Wine\\WineBrowser";

// While alive, the programs the system starts for web and mail links append
// the link they were given, one a line, to a file; afterwards it has none.
class RecordedBrowser {
  public:
    explicit RecordedBrowser(const std::string& folder) : file_(folder + "\\opened.txt")
    {
        std::string unixFile = file_.substr(2); // Z:\x\y is /x/y
        for (char& c : unixFile)
            if (c == '\\')
                c = '/';
        std::string command = "/bin/sh -c \"printf '%s\\n' \\\"$0\\\" >> '" + unixFile + "'\"";
        HKEY key = NULL;
        RegCreateKeyExA(HKEY_CURRENT_USER, kWineBrowserKey, 0, NULL, 0, KEY_SET_VALUE, NULL, &key,
                        NULL);
        for (const char* value : {"Browsers", "Mailers"})
            RegSetValueExA(key, value, 0, REG_SZ, (const BYTE*)command.c_str(),
                           (DWORD)command.size() + 1);
        RegCloseKey(key);
    }
    ~RecordedBrowser()
    {
        HKEY key = NULL;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, kWineBrowserKey, 0, KEY_SET_VALUE, &key) == 0) {
            RegDeleteValueA(key, "Browsers");
            RegDeleteValueA(key, "Mailers");
            RegCloseKey(key);
        }
    }
    // Waits until the file holds these links and no others.
    bool Holds(const std::string& links)
    {
        return WaitUntil([&] { return ReadWholeFile(file_) == links; }, 15000);
    }
    std::string Opened() const
    {
        return ReadWholeFile(file_);
    }
    // Waits until the file holds these links, in any order, and no others:
    // each is opened by a program of its own, and they may end in any order.
    bool HoldsInAnyOrder(std::vector<std::string> links)
    {
        std::sort(links.begin(), links.end());
        return WaitUntil([&] { return OpenedLines() == links; }, 15000);
    }
    std::vector<std::string> OpenedLines() const
    {
        std::vector<std::string> lines;
        std::string text = Opened();
        for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
             start = end + 1)
            lines.push_back(text.substr(start, end - start));
        std::sort(lines.begin(), lines.end());
        return lines;
    }

  private:
    std::string file_;
};

HWND FocusOf(HWND window)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, NULL), &info);
    return info.hwndFocus;
}

// The real organiser with a book whose one note holds the text, the note
// selected and the focus moved to the text box by a real F6; what the
// browser is given is recorded.
class NoteLinksTest : public ::testing::Test {
  protected:
    void Start(const char* text)
    {
        std::string folder = TestFolder();
        ASSERT_EQ(folder.compare(0, 2, "Z:"), 0) << folder;
        browser.reset(new RecordedBrowser(folder));
        std::string book = folder + "\\links.QY";
        MemoryBook links{"Links", "", {{KIND_NOTE, "Addresses", text, 0}}};
        std::vector<uint8_t> image = EncodeMemoryBook(links, PasswordKey{});
        ASSERT_TRUE(WriteWholeFile(book, std::string(image.begin(), image.end())));
        ASSERT_TRUE(WriteWholeFile(folder + "\\" STARTUP_FILE, book + "\r\n"));
        running.reset(new RunningOrganiser(StartOrganiser(folder)));
        window = running->process.window;
        ASSERT_NE(window, (HWND)NULL);
        HWND tree = FindChildWindow(window, "SysTreeView32");
        textBox = FindChildWindow(window, "Edit");
        ASSERT_TRUE(tree && textBox);
        ASSERT_TRUE(WaitUntil([&] { return SendTo(tree, TVM_GETCOUNT, 0, 0) == 2; }, 10000));
        HTREEITEM root = (HTREEITEM)SendTo(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
        HTREEITEM note = (HTREEITEM)SendTo(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)root);
        ASSERT_NE(note, (HTREEITEM)NULL);
        SendTo(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)note);

        SetForegroundWindow(window);
        ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == window; }));
        ASSERT_TRUE(WaitUntil([&] { return FocusOf(window) == tree; }));
        ASSERT_TRUE(RunXdotool("key F6"));
        ASSERT_TRUE(WaitUntil([&] { return FocusOf(window) == textBox; }));
    }
    std::unique_ptr<RecordedBrowser> browser;
    std::unique_ptr<RunningOrganiser> running;
    HWND window = NULL, textBox = NULL;
};

TEST_F(NoteLinksTest, CtrlLOnANotesLineOpensItsAddressInTheBrowser)
{
    ASSERT_NO_FATAL_FAILURE(Start("see\r\n\t\t  http://example.org/real"));
    SendTo(textBox, EM_SETSEL, 12, 12);
    ASSERT_TRUE(RunXdotool("key ctrl+l"));
    EXPECT_TRUE(browser->Holds("http://example.org/real\n")) << browser->Opened();
}

// Ctrl+L pressed on the display in the real organiser, over a table of
// texts: what the browser is given (after each case a known address shows
// that the case's own call, if any, has been made) and that the organiser
// still runs. Under Wine the shell ends the process from 984 characters of
// address on.
TEST_F(NoteLinksTest, CtrlLHandsTheShellNothingItCannotTakeWhole)
{
    ASSERT_NO_FATAL_FAILURE(Start(""));
    struct HostileCase {
        const char* what;
        std::string text;
        int start, end;     // the selection; equal for a caret
        std::string opened; // "" for nothing
    };
    // With a path, so that the shell adds no "/" to the address.
    const std::string site = "http://example.org/";
    const std::string longest = site + std::string(900 - site.size(), 'd');
    const std::string www = "www.example.org/" + std::string(877, 'w');
    const HostileCase cases[] = {
        {"900 characters", longest, 5, 5, longest},
        {"901 characters", longest + "d", 5, 5, ""},
        {"984 characters", site + std::string(984 - site.size(), 'd'), 5, 5, ""},
        {"3,000 characters", site + std::string(3000 - site.size(), 'd'), 5, 5, ""},
        {"900 characters with the prefix of www.", www, 5, 5, "http://" + www},
        {"901 characters with the prefix of www.", www + "w", 5, 5, ""},
        {"a quoted mail address, selected", "mailto:\"a b\"@c.d\";calc.exe", 0, 26, ""},
        {"a quote and a command, selected", "http://example.org/q\" & calc.exe & \"", 0, 36, ""},
        {"a quote and a command, the caret on the address",
         "http://example.org/q\" & calc.exe & \"", 3, 3, "http://example.org/q"},
        {"a blank inside the selection", "http://example.org/a b", 0, 22, ""},
        {"a control character", "http://example.org/\x01x", 3, 3, ""},
        {"an address in a sentence", "see http://example.org/s for details", 10, 10,
         "http://example.org/s"},
    };
    std::vector<std::string> expected;
    int round = 0;
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The known address is the last line: the keys that open the case's
        // text, go to that line and open it reach the organiser in order,
        // whenever it takes them.
        std::string after = "http://example.org/after-" + std::to_string(++round);
        std::string text = c.text + "\r\n" + after;
        SendTo(textBox, WM_SETTEXT, 0, (LPARAM)text.c_str());
        SendTo(textBox, EM_SETSEL, c.start, c.end);
        ASSERT_TRUE(RunXdotool("key ctrl+l ctrl+End ctrl+l"));
        if (!c.opened.empty())
            expected.push_back(c.opened);
        expected.push_back(after);
        EXPECT_TRUE(browser->HoldsInAnyOrder(expected)) << browser->Opened().substr(0, 2000);
        ASSERT_EQ(WaitForExit(running->process, 0), (DWORD)STILL_ACTIVE) << "the organiser ended";
    }
}

TEST(ShellLinks, TheAboutBoxsLinksOpenTheWebPageAndAMessage)
{
    std::string folder = TestFolder();
    ASSERT_EQ(folder.compare(0, 2, "Z:"), 0) << folder;
    RecordedBrowser browser(folder);
    RunningOrganiser running(StartOrganiser(folder));
    ASSERT_NE(running.process.window, (HWND)NULL);
    PostMessageA(running.process.window, WM_COMMAND, CMD_ABOUT, 0);
    HWND box = FindProcessDialog(running.process.info.dwProcessId);
    ASSERT_NE(box, (HWND)NULL);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(box) != FALSE; }, 10000));
    std::string expected;
    struct LinkCase {
        int control;
        const char* opened;
    };
    const LinkCase cases[] = {{IDC_ABOUT_WEBPAGE, "http://quillory.example.org/\n"},
                              {IDC_ABOUT_EMAIL, "mailto:q@example.org\n"}};
    for (const LinkCase& c : cases) {
        RECT place;
        GetWindowRect(GetDlgItem(box, c.control), &place);
        POINT middle = {(place.left + place.right) / 2, (place.top + place.bottom) / 2};
        ScreenToClient(box, &middle);
        PostMessageA(box, WM_LBUTTONUP, 0, MAKELPARAM(middle.x, middle.y));
        expected += c.opened;
        EXPECT_TRUE(browser.Holds(expected)) << browser.Opened();
    }
    EXPECT_TRUE(IsWindowVisible(box));
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
}

} // namespace
