// The real organiser killed after an edit: the next start offers the
// changes, Yes opens exactly them, and Ctrl+S pressed on the display's
// keyboard saves them into the book (read back from disk) and takes the
// copy away; a normal close leaves no copy behind.
#include "../ui/booktests.h"
#include "unixcommands.h"

#include <algorithm>
#include <iterator>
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

bool EndsWith(const std::string& name, const std::string& end)
{
    return name.size() >= end.size() &&
           name.compare(name.size() - end.size(), end.size(), end) == 0;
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
        // The copy, its label and its journal, each whole: a file still
        // being written has its new file's name, and a copy killed then is
        // not offered.
        ASSERT_TRUE(
            WaitUntil([&] { return RecoveryFiles().size() == 3 && !FileBeingWritten(); }, 20000));
    }

    std::vector<std::string> RecoveryFiles()
    {
        return FileNamesIn(local + "\\Quillory\\Recovery");
    }

    bool FileBeingWritten()
    {
        for (const std::string& name : RecoveryFiles()) {
            if (EndsWith(name, NewBookFileExtension))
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

// A book of some 30 MB, so that a copy takes a while to write: the note
// typed into comes first, then the heavy ones.
MemoryBook HeavyBook()
{
    static const std::string text(30000, 'q');
    MemoryBook heavy{"Heavy", "thirty megabytes of notes", {}};
    heavy.entries.push_back({kEntryNote, "a typed note", "", 0});
    for (int note = 0; note < 1000; note++)
        heavy.entries.push_back({kEntryNote, "note " + std::to_string(note), text, 0});
    return heavy;
}

// The one name among names that ends so, "" when none does.
std::string NameEnding(const std::vector<std::string>& names, const std::string& end)
{
    for (const std::string& name : names) {
        if (EndsWith(name, end))
            return name;
    }
    return "";
}

long long SizeOf(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    return ((long long)data.nFileSizeHigh << 32) | data.nFileSizeLow;
}

// Killed while a whole copy's new file is written (the first copy, or one
// that a new note made whole), the organiser leaves it cut short; the next
// start removes it before anything else, and offers the previous copy when
// there is one. Nothing is offered after the first copy's write was cut:
// there is nothing whole to offer.
TEST_F(RecoveryRestartTest, AKillDuringACopysWriteLeavesThePreviousCopyOffered)
{
    const char FirstText[] = "the first words, in a whole copy";
    const char SecondText[] = " and then more words, in a copy cut short";
    struct Moment {
        const char* name;
        bool laterCopy; // a whole copy was written before the one cut short
    } const moments[] = {{"the first copy", false}, {"a whole copy after a new note", true}};
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.name);
        local = folder + "\\local-" + std::to_string(&moment - moments);
        CreateDirectoryA(local.c_str(), NULL);
        SetEnvironmentVariableA("LOCALAPPDATA", local.c_str());
        std::string bytes = WriteBook(book, HeavyBook());
        std::string recovery = local + "\\Quillory\\Recovery\\";
        Start();
        ASSERT_TRUE(WaitUntil([&] { return SendTo(tree, TVM_GETCOUNT, 0, 0) == 1002; }));
        HTREEITEM top = (HTREEITEM)SendTo(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
        HTREEITEM note = (HTREEITEM)SendTo(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)top);
        ASSERT_EQ(RemoteItemText(tree, note), "a typed note");
        SendTo(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)note);
        auto type = [&](const char* text) {
            for (const char* c = text; *c; c++)
                PostMessageA(textBox, WM_CHAR, (WPARAM)(unsigned char)*c, 1);
        };
        type(FirstText);
        std::string copy;
        if (moment.laterCopy) {
            ASSERT_TRUE(WaitUntil(
                [&] {
                    copy = NameEnding(RecoveryFiles(), ".QY");
                    return !copy.empty() && !NameEnding(RecoveryFiles(), ".QYJ").empty();
                },
                20000));
            // A new note in the book changes the records' shape: the next
            // copy is whole.
            SendTo(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)top);
            SendTo(window, WM_COMMAND, CMD_ADD_NOTE, 0);
            ASSERT_EQ(SendTo(tree, TVM_GETCOUNT, 0, 0), 1003);
            type(SecondText);
        }
        // The new file of a copy is longer than the book once whole.
        long long whole = (long long)bytes.size();
        bool cut = false;
        DWORD exit = STILL_ACTIVE;
        for (DWORD start = GetTickCount();
             !cut && GetTickCount() - start < 20000 &&
             GetExitCodeProcess(running->process.info.hProcess, &exit) && exit == STILL_ACTIVE;) {
            std::string fresh = NameEnding(RecoveryFiles(), ".QY.qysave");
            long long size = fresh.empty() ? -1 : SizeOf(recovery + fresh);
            cut = size >= 0 && size < whole;
        }
        TerminateProcess(running->process.info.hProcess, 1);
        ASSERT_NE(WaitForExit(running->process), (DWORD)STILL_ACTIVE);
        ASSERT_TRUE(cut) << "no copy was seen being written";
        std::vector<std::string> left = RecoveryFiles();
        std::string label = NameEnding(left, ".txt");
        EXPECT_EQ(left.size(), moment.laterCopy ? 4u : 1u)
            << "the cut copy, and the whole copy before it with its journal and label";
        ASSERT_LT(SizeOf(recovery + NameEnding(left, ".QY.qysave")), whole);
        ExpectFileIs(book, bytes);

        Start();
        if (moment.laterCopy) {
            std::string text;
            HWND offer = Box(&text);
            ASSERT_NE(offer, (HWND)NULL);
            EXPECT_EQ(text.find("Quillory did not close normally.\n\nThe book \"" + book + "\""),
                      0u)
                << text;
            std::vector<std::string> kept = RecoveryFiles();
            std::sort(kept.begin(), kept.end());
            EXPECT_EQ(kept, (std::vector<std::string>{copy, copy + "J", label}))
                << "the cut copy went before the question";
            PostMessageA(offer, WM_COMMAND, IDYES, 0);
        }
        ASSERT_TRUE(WaitUntil([&] { return SendTo(tree, TVM_GETCOUNT, 0, 0) == 1002; }));
        top = (HTREEITEM)SendTo(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
        note = (HTREEITEM)SendTo(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)top);
        SendTo(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)note);
        EXPECT_EQ(WindowText(textBox), moment.laterCopy ? FirstText : "");
        EXPECT_EQ(FindProcessDialog(running->process.info.dwProcessId, 0), (HWND)NULL)
            << "no other question";
        if (!moment.laterCopy) {
            EXPECT_EQ(RecoveryFiles(), std::vector<std::string>()) << "the cut copy and its label";
        }
        TerminateProcess(running->process.info.hProcess, 1);
        WaitForExit(running->process);
        running.reset();
    }
}

// Typed in bursts, each waited for until its copy is written (the first
// whole, the others into its journal), then killed at a moment of one more
// burst: the next start offers, and Yes opens, the bursts of the copies
// written whole, with the last burst when its copy was done in time; never
// a part of a burst, never without the earlier ones.
TEST_F(RecoveryRestartTest, AKillWhileTypingLeavesTheBurstsOfTheWholeCopies)
{
    const char* const Bursts[] = {"first burst. ", "second burst. ", "third burst. ",
                                  "the last burst."};
    struct Moment {
        const char* name;
        bool onJournalChange; // killed as soon as the journal's size changes
        DWORD after;          // else killed this long after the last burst
    } const moments[] = {{"at once", false, 0},
                         {"as the journal grows", true, 0},
                         {"before its copy is due", false, 400},
                         {"after its copy is due", false, 1500}};
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.name);
        local = folder + "\\local-typing-" + std::to_string(&moment - moments);
        CreateDirectoryA(local.c_str(), NULL);
        SetEnvironmentVariableA("LOCALAPPDATA", local.c_str());
        WriteBook(book, GardenBook());
        std::string recovery = local + "\\Quillory\\Recovery\\";
        auto journalSize = [&] {
            std::string journal = NameEnding(RecoveryFiles(), ".QYJ");
            return journal.empty() ? -1 : SizeOf(recovery + journal);
        };
        Start();
        HTREEITEM note = ToolsNote();
        ASSERT_EQ(RemoteItemText(tree, note), "Tools");
        SendTo(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)note);
        SendTo(textBox, EM_SETSEL, 0, -1);
        std::string typed;
        auto type = [&](const char* burst) {
            for (const char* c = burst; *c; c++)
                PostMessageA(textBox, WM_CHAR, (WPARAM)(unsigned char)*c, 1);
            typed += burst;
        };
        for (size_t b = 0; b + 1 < std::size(Bursts); b++) {
            long long before = journalSize();
            type(Bursts[b]);
            ASSERT_TRUE(WaitUntil([&] { return journalSize() > before; }, 20000)) << b;
        }
        std::string written = typed;
        long long before = journalSize();
        type(Bursts[std::size(Bursts) - 1]);
        if (moment.onJournalChange)
            ASSERT_TRUE(WaitUntil([&] { return journalSize() != before; }, 20000));
        else
            WaitForSingleObject(running->process.info.hProcess, moment.after);
        TerminateProcess(running->process.info.hProcess, 1);
        ASSERT_NE(WaitForExit(running->process), (DWORD)STILL_ACTIVE);

        Start();
        std::string text;
        HWND offer = Box(&text);
        ASSERT_NE(offer, (HWND)NULL);
        PostMessageA(offer, WM_COMMAND, IDYES, 0);
        note = ToolsNote();
        SendTo(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)note);
        std::string kept = WindowText(textBox);
        EXPECT_TRUE(kept == written || kept == typed) << kept;
        TerminateProcess(running->process.info.hProcess, 1);
        WaitForExit(running->process);
        running.reset();
    }
}

} // namespace
