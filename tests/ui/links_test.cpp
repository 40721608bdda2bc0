// "Open URL in www-browser" on the real text box: which text around the
// caret or of the selection goes to the shell, and that nothing but a web or
// mail link the shell can take whole ever does. The shell call is recorded
// here, not made.
#include "harness.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// One recorded call. The strings are copies made during the call, so a test can read them after
// the program's own buffers are gone. A null verb or file is kept as "<null>", since a std::string
// cannot be built from a null pointer.
struct ShellCall {
    HWND owner;
    std::string verb;
    std::string file;
    bool noParameters;
    bool noFolder;
    INT show;
};

// A global because the recorder is a plain function with no object to write to. Tests empty it
// before each case, so the count they check belongs to that case alone.
std::vector<ShellCall> Calls;

HINSTANCE WINAPI RecordShellOpen(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters,
                                 LPCSTR folder, INT show)
{
    // For parameters and folder only their being NULL is kept: an address has to reach the shell
    // with neither beside it.
    Calls.push_back(ShellCall{owner, verb ? verb : "<null>", file ? file : "<null>",
                              parameters == NULL, folder == NULL, show});
    // ShellExecute reports errors as values up to 32, so 33 is the smallest result that means
    // success.
    return (HINSTANCE)33;
}

// Swaps the global ShellOpen pointer for the recorder while a test runs, and gives each test a
// note to type addresses into.
class LinksTest : public OrganiserTest {
  protected:
    void SetUp() override
    {
        OrganiserTest::SetUp();
        Calls.clear();
        // The old pointer is saved before it is replaced. ShellOpen is global to the process, so
        // without the restore in TearDown later tests would go on writing to this recorder.
        shellOpen = ShellOpen;
        ShellOpen = RecordShellOpen;
        NodeRecord* book = AddBook("Links");
        note = AddNode(book, KIND_NOTE, "Addresses");
        SelectItem(note);
    }
    void TearDown() override
    {
        // Undone in reverse order of SetUp: the pointer goes back first, then the base fixture
        // takes down what it built.
        ShellOpen = shellOpen;
        OrganiserTest::TearDown();
    }
    // The note's text, the focus in the text box, the selection made, then
    // the command as the menu, the button and Ctrl+L deliver it.
    void OpenLink(const char* text, int start, int end)
    {
        SetWindowTextA(Editor().textBox, text);
        SetFocus(Editor().textBox);
        // A start greater than the end is passed on as it stands, which is how the table's
        // backwards selection (23, 6) is made.
        SendMessageA(Editor().textBox, EM_SETSEL, start, end);
        // A high word of 1 is what Windows puts there for an accelerator key; a menu sends 0.
        // SendMessage returns only when the handler is done, so Calls can be read right after
        // OpenLink.
        SendMessageA(Main().window, WM_COMMAND, MAKEWPARAM(CMD_OPEN_LINK, 1), 0);
    }
    ShellOpenFunction shellOpen;
    NodeRecord* note;
};

// One text with a caret or selection in it and the address expected from it. The first field names
// the case in failure messages.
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
    {"what follows the link stays behind", "http://example.org/x and more  ", 3, 3,
     "http://example.org/x"},
    {"the caret in an address in a sentence", "see http://example.org/x for details", 12, 12,
     "http://example.org/x"},
    {"the caret right after the address", "see http://example.org/x for details", 24, 24,
     "http://example.org/x"},
    {"the caret right before the address", "first\r\nsee www.example.org/y", 11, 11,
     "http://www.example.org/y"},
    {"an address in angle brackets", "mail <mailto:someone@example.org>.", 10, 10,
     "mailto:someone@example.org"},
    {"an address in quotes", "open \"https://example.org/q\" now", 12, 12, "https://example.org/q"},
    {"the caret between two blanks", "http://example.org/x  and", 21, 21, "http://example.org/x"},
    {"the caret on a word beside an address", "see http://example.org/x", 1, 1,
     "http://example.org/x"},
    {"the caret at the start of blanks before an address", "first\r\n\t  http://example.org/a", 7,
     7, "http://example.org/a"},
    {"the caret at the line's end after an address and a word", "http://example.org/w word", 25, 25,
     "http://example.org/w"},
    {"the first of two addresses", "both http://a.example/ and http://b.example/", 0, 0,
     "http://a.example/"},
    {"the caret in the second of two addresses", "both http://a.example/ and http://b.example/", 30,
     30, "http://b.example/"},
    {"a bare beginning is no address", "see http:// or www.example.org", 1, 1,
     "http://www.example.org"},
    {"environment names in an address", "http://x/?u=%USERNAME%&h=%USERPROFILE%", 3, 3, nullptr},
    {"environment names, selected", "http://x/?u=%USERNAME%", 0, 22, nullptr},
    {"a % at the address's end", "http://example.org/100%", 3, 3, nullptr},
    {"a % and one hexadecimal digit", "http://example.org/%2", 3, 3, nullptr},
    {"escapes of two hexadecimal digits", "http://example.org/a%20b%2f%C3%A9", 3, 3,
     "http://example.org/a%20b%2f%C3%A9"},
    {"an address starting with www.", "www.example.org/w", 5, 5, "http://www.example.org/w"},
    {"a mail address", "mailto:someone@example.org", 1, 1, "mailto:someone@example.org"},
    {"an ftp address in capitals", "FTP://FILES.EXAMPLE.ORG/A", 1, 1, "FTP://FILES.EXAMPLE.ORG/A"},
    {"\"see \" and then an address", "see http://example.org", 2, 2, "http://example.org"},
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
    // Texts the handler's command line would not take whole.
    {"a selection with a blank inside", "go to http://example.org/a b today", 6, 28, nullptr},
    {"a selection with a tab inside", "http://example.org/a\tb", 0, 22, nullptr},
    {"a selection with blanks around it", "go to  http://example.org/c  today", 5, 29,
     "http://example.org/c"},
    {"a quoted mail address, selected", "mailto:\"a b\"@c.d\";calc.exe", 0, 26, nullptr},
    {"a quoted mail address, the caret in its quotes", "mailto:\"a b\"@c.d\";calc.exe", 9, 9,
     nullptr},
    {"a quote and a command, selected", "http://x\" & calc.exe & \"", 0, 24, nullptr},
    {"a quote and a command, the caret on the address", "http://x\" & calc.exe & \"", 3, 3,
     "http://x"},
    {"a control character in the address",
     "http://example.org/\x01"
     "x",
     3, 3, nullptr},
    {"an escape character in the address", "http://example.org/\x1B[2J", 3, 3, nullptr},
};

TEST_F(LinksTest, OpensTheAddressAtTheCaretOrTheSelectionWhenItIsAWebOrMailLink)
{
    for (const LinkCase& c : kLinkCases) {
        SCOPED_TRACE(c.what);
        Calls.clear();
        OpenLink(c.text, c.start, c.end);
        if (!c.opened) {
            // The streamed part is evaluated only when the check fails, so Calls[0] is not touched
            // while the list is empty.
            EXPECT_TRUE(Calls.empty()) << Calls[0].file;
            continue;
        }
        // ASSERT and not EXPECT, because the next line reads the first element. A failure here
        // ends the whole test, the remaining cases included.
        ASSERT_EQ(Calls.size(), 1u);
        const ShellCall& call = Calls[0];
        // Compares the characters, as call.file is a std::string. The exact match also shows that
        // no blanks, brackets or quotes around the address came along.
        EXPECT_EQ(call.file, c.opened);
        EXPECT_EQ(call.owner, Main().window);
        EXPECT_EQ(call.verb, "open");
        EXPECT_TRUE(call.noParameters);
        EXPECT_TRUE(call.noFolder);
        EXPECT_EQ(call.show, SW_SHOWNORMAL);
    }
}

// With word wrap on, an address longer than the box is wide is shown over
// several lines; the caret on any of them opens it whole.
TEST_F(LinksTest, OpensAWrappedAddressWhole)
{
    // The address is 19 + 400 = 419 characters, long enough to wrap and well below the 900 that
    // the length test allows.
    const std::string address = "http://example.org/" + std::string(400, 'a');
    const std::string text = "first line\r\nsee " + address + " there\r\nlast";
    // Word wrap goes off again however the test ends.
    struct WrapOn {
        WrapOn()
        {
            SendMessageA(Main().window, WM_COMMAND, CMD_WORD_WRAP, 0);
        }
        ~WrapOn()
        {
            // The command switches wrap over rather than setting it. Sent without this check, it
            // would turn wrap on if it had never gone on.
            if (Editor().wordWrap)
                SendMessageA(Main().window, WM_COMMAND, CMD_WORD_WRAP, 0);
        }
    } wrap;
    // Makes sure the switch went to on and not to off, which it would have done had wrap been on
    // before.
    ASSERT_TRUE(Editor().wordWrap);
    // The address starts at 10 + 2 + 4 = 16. The carets are just inside it, far along it, and
    // right behind its last character at 16 + 419 = 435.
    const int caretInAddress[] = {17, 300, 16 + (int)address.size()};
    for (int caret : caretInAddress) {
        SCOPED_TRACE(caret);
        Calls.clear();
        OpenLink(text.c_str(), caret, caret);
        ASSERT_EQ(Calls.size(), 1u);
        EXPECT_EQ(Calls[0].file, address);
    }
    // EM_LINEFROMCHAR counts lines as shown, wrapped ones included. If both ends were on the same
    // line, the checks above would have proved nothing about wrapping.
    LRESULT addressLines = SendMessageA(Editor().textBox, EM_LINEFROMCHAR, 16 + address.size(), 0) -
                           SendMessageA(Editor().textBox, EM_LINEFROMCHAR, 16, 0);
    EXPECT_GT(addressLines, 0) << "the address is shown over more than one line";
}

// The shell ends the process from 984 characters of address on; no text
// longer than 900 characters is handed to it, the prefix of a "www."
// address counted, and the program goes on.
TEST_F(LinksTest, HandsTheShellNoAddressOfMoreThan900Characters)
{
    // A length for the text in the note and one for the text handed over, because the added prefix
    // makes them differ.
    struct LengthCase {
        const char* start;
        size_t length; // of the text in the note
        size_t handed; // of the text handed to the shell, 0 for none
    };
    const LengthCase cases[] = {
        {"http://", 899, 899}, {"http://", 900, 900}, {"http://", 901, 0}, {"http://", 983, 0},
        {"http://", 984, 0},   {"http://", 3000, 0},  {"www.", 893, 900},  {"www.", 894, 0},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + std::to_string(c.length));
        std::string address = c.start + std::string(c.length - strlen(c.start), 'd');
        std::string text = "before\r\n" + address + "\r\nafter";
        // "before\r\n" takes 8 characters, so these are the carets right before and right after
        // the address.
        for (int caret : {8, 8 + (int)c.length}) {
            Calls.clear();
            OpenLink(text.c_str(), caret, caret);
            if (!c.handed) {
                EXPECT_TRUE(Calls.empty()) << Calls[0].file.size();
                // Leaves only this caret's round; the selection below is still tried for a refused
                // length.
                continue;
            }
            ASSERT_EQ(Calls.size(), 1u);
            EXPECT_EQ(Calls[0].file.size(), c.handed);
            EXPECT_EQ(Calls[0].file.substr(Calls[0].file.size() - address.size()), address);
        }
        Calls.clear();
        // The same address as a selection, to show that the limit holds on that way in as well.
        OpenLink(text.c_str(), 8, 8 + (int)c.length);
        EXPECT_EQ(Calls.size(), c.handed ? 1u : 0u) << "selected";
    }
    EXPECT_TRUE(IsWindow(Main().window));
}

// The status bar says why nothing opened, and keeps saying it through the
// key's release until the caret moves.
TEST_F(LinksTest, SaysWhyNothingOpened)
{
    struct NoteCase {
        const char* what;
        const char* text;
        int start, end;
        const char* note;
    };
    // The two messages tell apart a text with no link in it and a link that was found but refused.
    // In the first case the address stands on the next line, which the caret's line does not
    // include.
    const NoteCase cases[] = {
        {"no address on the line", "plain words\r\nhttp://example.org", 2, 2,
         "No web or mail address to open"},
        {"a selected path", "C:\\tools\\run.exe", 0, 10, "No web or mail address to open"},
        {"an environment name", "see http://x/%USERNAME%", 1, 1,
         "This address cannot be opened safely"},
        {"a blank inside a selected address", "http://x/a b", 0, 12,
         "This address cannot be opened safely"},
    };
    for (const NoteCase& c : cases) {
        SCOPED_TRACE(c.what);
        Calls.clear();
        OpenLink(c.text, c.start, c.end);
        EXPECT_TRUE(Calls.empty());
        EXPECT_EQ(StatusText(), c.note);
        // The release of the L in Ctrl+L. The lParam is that of a key going up: repeat count 1,
        // with the two top bits set.
        SendMessageA(Editor().textBox, WM_KEYUP, 'L', 0xC0000001);
        EXPECT_EQ(StatusText(), c.note) << "after the key's release";
        // Position 3 differs from the selection in each case above, so this is a real move; the
        // key release after it lets the program notice.
        SendMessageA(Editor().textBox, EM_SETSEL, 3, 3);
        SendMessageA(Editor().textBox, WM_KEYUP, VK_RIGHT, 0xC0000001);
        // rfind with position 0 tries only the very start, so this asks whether the text begins
        // with the prefix. The number behind it is left open.
        EXPECT_EQ(StatusText().rfind("Bytes used: ", 0), 0u) << StatusText();
    }
}

TEST_F(LinksTest, LeavesTheNoteAsItWas)
{
    OpenLink("go to www.example.org/p today", 6, 23);
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(ControlText(Editor().textBox), "go to www.example.org/p today");
    DWORD start = 0, end = 0;
    // The positions come back through the two pointers; the message's return value has only 16
    // bits for each.
    SendMessageA(Editor().textBox, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    EXPECT_EQ(start, 6u);
    EXPECT_EQ(end, 23u);
    EXPECT_FALSE(SendMessageA(Editor().textBox, EM_GETMODIFY, 0, 0));
}

// The caret is on an address that would open otherwise, so the focus is the one thing that can
// stop it.
TEST_F(LinksTest, DoesNothingWithTheFocusOutsideTheTextBox)
{
    SetWindowTextA(Editor().textBox, "http://example.org/tree");
    SendMessageA(Editor().textBox, EM_SETSEL, 0, 0);
    SetFocus(Store().tree);
    // Sent directly, because OpenLink would put the focus back in the text box first.
    SendMessageA(Main().window, WM_COMMAND, MAKEWPARAM(CMD_OPEN_LINK, 1), 0);
    EXPECT_TRUE(Calls.empty());
}

} // namespace
