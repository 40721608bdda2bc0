// The real organiser killed after an edit: the next start offers the
// changes, Yes opens exactly them, and Ctrl+S pressed on the display's
// keyboard saves them into the book (read back from disk) and takes the
// copy away; a normal close leaves no copy behind.
#include "../ui/booktests.h"
#include "unixcommands.h"

#include <memory>
#include <string>

namespace {

const char TypedText[] = "typed just before the end";

FILETIME WriteTimeOf(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

HWND FocusOf(HWND window)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, NULL), &info);
    return info.hwndFocus;
}

class RecoveryRestartTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        folder =
            TestFolder() + "\\" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        local = folder + "\\local";
        CreateDirectoryA(folder.c_str(), NULL);
        CreateDirectoryA(local.c_str(), NULL);
        book = folder + "\\garden.QY";
        WriteBook(book, GardenBook());
        ASSERT_TRUE(WriteWholeFile(folder + "\\" STARTUP_FILE, book + "\r\n"));
        // The organiser started below takes its recovery folder from here.
        SetEnvironmentVariableA("LOCALAPPDATA", local.c_str());
    }

    void Start()
    {
        running.reset(new RunningOrganiser(StartOrganiser(folder)));
        window = running->process.window;
        ASSERT_NE(window, (HWND)NULL);
        tree = FindChildWindow(window, WC_TREEVIEWA);
        textBox = GetDlgItem(FindChildWindow(window, RIGHT_PANEL_CLASS), IDC_TEXTBOX);
        ASSERT_NE(textBox, (HWND)NULL);
    }

    // The note "Tools", once the book is in the tree as it opens: expanded,
    // with Beds (closed) and Tools.
    HTREEITEM ToolsNote()
    {
        EXPECT_TRUE(WaitUntil([&] { return SendTo(tree, TVM_GETCOUNT, 0, 0) == 3; }));
        HTREEITEM top = (HTREEITEM)SendTo(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
        HTREEITEM beds = (HTREEITEM)SendTo(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)top);
        return (HTREEITEM)SendTo(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)beds);
    }

    // Replaces the note's text by posted characters and waits for the copy.
    void TypeIntoToolsUntilCopied()
    {
        HTREEITEM note = ToolsNote();
        ASSERT_EQ(RemoteItemText(tree, note), "Tools");
        SendTo(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)note);
        SendTo(textBox, EM_SETSEL, 0, -1);
        for (const char* c = TypedText; *c; c++)
            PostMessageA(textBox, WM_CHAR, (WPARAM)(unsigned char)*c, 1);
        ASSERT_TRUE(WaitUntil([&] { return !RecoveryFiles().empty(); }, 20000));
        // The copy and its label, both whole: a copy still being written is
        // its new file, and a kill then leaves nothing to offer.
        ASSERT_TRUE(
            WaitUntil([&] { return RecoveryFiles().size() == 2 && !CopyBeingWritten(); }, 20000));
    }

    std::vector<std::string> RecoveryFiles()
    {
        return FileNamesIn(local + "\\Quillory\\Recovery");
    }

    bool CopyBeingWritten()
    {
        const std::string fresh = NewBookFileExtension;
        for (const std::string& name : RecoveryFiles()) {
            if (name.size() > fresh.size() &&
                name.compare(name.size() - fresh.size(), fresh.size(), fresh) == 0)
                return true;
        }
        return false;
    }

    // A message box of the organiser, with its text once it shows one.
    HWND Box(std::string* text)
    {
        HWND box = FindProcessDialog(running->process.info.dwProcessId);
        EXPECT_NE(box, (HWND)NULL);
        if (!box)
            return NULL;
        EXPECT_TRUE(WaitUntil(
            [&] { return !(*text = WindowText(GetDlgItem(box, 0xFFFF))).empty(); }, 10000));
        return box;
    }

    void TearDown() override
    {
        running.reset();
        SetEnvironmentVariableA("LOCALAPPDATA", NULL);
    }

    std::string folder, local, book;
    std::unique_ptr<RunningOrganiser> running;
    HWND window = NULL, tree = NULL, textBox = NULL;
};

TEST_F(RecoveryRestartTest, KilledAfterAnEditTheNextStartOffersItAndCtrlSSavesIt)
{
    std::string bytes = ReadWholeFile(book);
    Start();
    TypeIntoToolsUntilCopied();
    TerminateProcess(running->process.info.hProcess, 1);
    ASSERT_NE(WaitForExit(running->process), (DWORD)STILL_ACTIVE);
    ExpectFileIs(book, bytes);

    Start();
    std::string text;
    HWND offer = Box(&text);
    ASSERT_NE(offer, (HWND)NULL);
    EXPECT_EQ(text.find("Quillory did not close normally.\n\nThe book \"" + book + "\""), 0u)
        << text;
    PostMessageA(offer, WM_COMMAND, IDYES, 0);
    HTREEITEM note = ToolsNote();
    SendTo(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)note);
    EXPECT_EQ(WindowText(textBox), TypedText);

    SetForegroundWindow(window);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == window; }));
    ASSERT_TRUE(WaitUntil([&] { return FocusOf(window) == tree; }, 10000)) << FocusOf(window);
    // Watched without opening it: an open file would refuse the save.
    FILETIME before = WriteTimeOf(book);
    ASSERT_TRUE(RunXdotool("key ctrl+s"));
    ASSERT_TRUE(WaitUntil(
        [&] {
            FILETIME now = WriteTimeOf(book);
            return CompareFileTime(&now, &before) != 0 && RecoveryFiles().empty();
        },
        20000));
    MemoryBook saved = GardenBook();
    saved.entries[4].text = TypedText;
    EXPECT_EQ(Decoded(book), saved);
}

TEST_F(RecoveryRestartTest, ANormalCloseLeavesNoCopy)
{
    std::string bytes = ReadWholeFile(book);
    Start();
    TypeIntoToolsUntilCopied();
    PostMessageA(window, WM_CLOSE, 0, 0);
    std::string text;
    HWND question = Box(&text);
    ASSERT_NE(question, (HWND)NULL);
    EXPECT_EQ(text, "File name: " + book + "\n\nBook name: 'Garden'\n\nSave this book?");
    PostMessageA(question, WM_COMMAND, IDNO, 0);
    EXPECT_EQ(WaitForExit(running->process), 0u);
    EXPECT_EQ(RecoveryFiles(), std::vector<std::string>());
    ExpectFileIs(book, bytes);
}

} // namespace
