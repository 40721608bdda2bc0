// The real organiser hands links to the real shell: Ctrl+L on a note's line
// and a click on either link of the About box reach the browser and the
// mail program the system names, here a command that writes down what it
// was given.
#include "harness.h"
#include "memorybook.h"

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

  private:
    std::string file_;
};

void PressKeys(std::vector<WORD> keys)
{
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        inputs.push_back(input);
    }
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = *key;
        input.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    SendInput((UINT)inputs.size(), inputs.data(), sizeof(INPUT));
}

HWND FocusOf(HWND window)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, NULL), &info);
    return info.hwndFocus;
}

TEST(ShellLinks, CtrlLOnANotesLineOpensItsAddressInTheBrowser)
{
    std::string folder = TestFolder();
    ASSERT_EQ(folder.compare(0, 2, "Z:"), 0) << folder;
    RecordedBrowser browser(folder);
    std::string book = folder + "\\links.QY";
    MemoryBook links{
        "Links", "", {{KIND_NOTE, "Addresses", "see\r\n\t\t  http://example.org/real", 0}}};
    std::vector<uint8_t> image = EncodeMemoryBook(links, PasswordKey{});
    ASSERT_TRUE(WriteWholeFile(book, std::string(image.begin(), image.end())));
    ASSERT_TRUE(WriteWholeFile(folder + "\\" STARTUP_FILE, book + "\r\n"));
    RunningOrganiser running(StartOrganiser(folder));
    HWND window = running.process.window;
    ASSERT_NE(window, (HWND)NULL);
    HWND tree = FindChildWindow(window, "SysTreeView32");
    HWND textBox = FindChildWindow(window, "Edit");
    ASSERT_TRUE(tree && textBox);
    ASSERT_TRUE(WaitUntil([&] { return SendTo(tree, TVM_GETCOUNT, 0, 0) == 2; }, 10000));
    HTREEITEM root = (HTREEITEM)SendTo(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    HTREEITEM note = (HTREEITEM)SendTo(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)root);
    ASSERT_NE(note, (HTREEITEM)NULL);
    SendTo(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)note);

    SetForegroundWindow(window);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == window; }));
    ASSERT_TRUE(WaitUntil([&] { return FocusOf(window) == tree; }));
    PressKeys({VK_F6});
    ASSERT_TRUE(WaitUntil([&] { return FocusOf(window) == textBox; }));
    SendTo(textBox, EM_SETSEL, 12, 12);
    PressKeys({VK_CONTROL, 'L'});
    EXPECT_TRUE(browser.Holds("http://example.org/real\n")) << browser.Opened();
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
