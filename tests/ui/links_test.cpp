// "Open URL in www-browser" on the real text box: which text of the line or
// the selection goes to the shell, and that nothing but a web or mail link
// ever does. The shell call is recorded here, not made.
#include "harness.h"

#include <string>
#include <vector>

namespace {

struct ShellCall {
    HWND owner;
    std::string verb;
    std::string file;
    bool noParameters;
    bool noFolder;
    INT show;
};

std::vector<ShellCall> Calls;

HINSTANCE WINAPI RecordShellOpen(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters,
                                 LPCSTR folder, INT show)
{
    Calls.push_back(ShellCall{owner, verb ? verb : "<null>", file ? file : "<null>",
                              parameters == NULL, folder == NULL, show});
    return (HINSTANCE)33;
}

class LinksTest : public OrganiserTest {
  protected:
    void SetUp() override
    {
        OrganiserTest::SetUp();
        Calls.clear();
        shellOpen = ShellOpen;
        ShellOpen = RecordShellOpen;
        HTREEITEM book = AddBook("Links");
        note = AddNode(book, KIND_NOTE, "Addresses");
        SendMessageA(Store().tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)note);
        PumpMessages();
    }
    void TearDown() override
    {
        ShellOpen = shellOpen;
        OrganiserTest::TearDown();
    }
    // The note's text, the focus in the text box, the selection made, then
    // the command as the menu, the button and Ctrl+L deliver it.
    void OpenLink(const char* text, int start, int end)
    {
        SetWindowTextA(Editor().textBox, text);
        SetFocus(Editor().textBox);
        SendMessageA(Editor().textBox, EM_SETSEL, start, end);
        SendMessageA(Main().window, WM_COMMAND, MAKEWPARAM(CMD_OPEN_LINK, 1), 0);
    }
    ShellOpenFunction shellOpen;
    HTREEITEM note;
};

struct LinkCase {
    const char* what;
    const char* text;
    int start, end;     // the selection; equal for a caret
    const char* opened; // nullptr: the shell is not called
};

const LinkCase kLinkCases[] = {
    {"tabs and spaces, then an address", "first\r\n\t\t  http://example.org/a\r\nlast", 12, 12,
     "http://example.org/a"},
    {"the caret at the line's start", "http://example.org/start", 0, 0, "http://example.org/start"},
    {"the caret at the line's end", "one\r\nhttps://example.org/end", 27, 27,
     "https://example.org/end"},
    {"what follows the link goes along", "http://example.org/x and more  ", 3, 3,
     "http://example.org/x and more  "},
    {"an address starting with www.", "www.example.org/w", 5, 5, "http://www.example.org/w"},
    {"a mail address", "mailto:someone@example.org", 1, 1, "mailto:someone@example.org"},
    {"an ftp address in capitals", "FTP://FILES.EXAMPLE.ORG/A", 1, 1, "FTP://FILES.EXAMPLE.ORG/A"},
    {"\"see \" and then an address", "see http://example.org", 2, 2, nullptr},
    {"an empty line", "above\r\n\r\nbelow", 7, 7, nullptr},
    {"a line of blanks", "above\r\n \t  \r\nbelow", 9, 9, nullptr},
    {"an empty note", "", 0, 0, nullptr},
    {"part of a line", "go to www.example.org/p today", 6, 23, "http://www.example.org/p"},
    {"a selection made backwards", "go to www.example.org/p today", 23, 6,
     "http://www.example.org/p"},
    {"a selection with blanks in front", "x   http://example.org/b y", 1, 24,
     "http://example.org/b"},
    {"a selection of blanks", "x   http://example.org", 1, 4, nullptr},
    {"a selection running onto the next line", "at https://example.org/n\r\nnext line", 3, 30,
     "https://example.org/n"},
    {"a selection starting at a line's end", "https://example.org\r\nnext", 19, 23, nullptr},
    {"an executable path", "C:\\Windows\\system32\\cmd.exe", 4, 4, nullptr},
    {"a UNC path", "\\\\host\\share\\tool.exe", 4, 4, nullptr},
    {"a file: address", "file:///C:/Windows/notepad.exe", 4, 4, nullptr},
    {"a javascript: address", "javascript:alert(1)", 4, 4, nullptr},
    {"a program name", "notepad.exe", 4, 4, nullptr},
};

TEST_F(LinksTest, OpensTheCaretsLineOrTheSelectionWhenItIsAWebOrMailLink)
{
    for (const LinkCase& c : kLinkCases) {
        SCOPED_TRACE(c.what);
        Calls.clear();
        OpenLink(c.text, c.start, c.end);
        if (!c.opened) {
            EXPECT_TRUE(Calls.empty()) << Calls[0].file;
            continue;
        }
        ASSERT_EQ(Calls.size(), 1u);
        const ShellCall& call = Calls[0];
        EXPECT_EQ(call.file, c.opened);
        EXPECT_EQ(call.owner, Main().window);
        EXPECT_EQ(call.verb, "open");
        EXPECT_TRUE(call.noParameters);
        EXPECT_TRUE(call.noFolder);
        EXPECT_EQ(call.show, SW_SHOWNORMAL);
    }
}

TEST_F(LinksTest, LeavesTheNoteAsItWas)
{
    OpenLink("go to www.example.org/p today", 6, 23);
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(ControlText(Editor().textBox), "go to www.example.org/p today");
    DWORD start = 0, end = 0;
    SendMessageA(Editor().textBox, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    EXPECT_EQ(start, 6u);
    EXPECT_EQ(end, 23u);
    EXPECT_FALSE(SendMessageA(Editor().textBox, EM_GETMODIFY, 0, 0));
}

TEST_F(LinksTest, DoesNothingWithTheFocusOutsideTheTextBox)
{
    SetWindowTextA(Editor().textBox, "http://example.org/tree");
    SendMessageA(Editor().textBox, EM_SETSEL, 0, 0);
    SetFocus(Store().tree);
    SendMessageA(Main().window, WM_COMMAND, MAKEWPARAM(CMD_OPEN_LINK, 1), 0);
    EXPECT_TRUE(Calls.empty());
}

} // namespace
