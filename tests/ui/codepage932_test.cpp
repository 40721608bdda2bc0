// Under code page 932 (this program alone runs with LC_ALL=ja_JP.UTF-8): the
// search across books, find and replace in a note, renames and the note's
// size limit keep the characters of Japanese text whole. Trail bytes of its
// two-byte characters can be letters or a backslash, and the ANSI edit
// control counts characters where the program counts bytes.
#include "booktests.h"
#include "searchtests.h"

#include <string>
#include <vector>

namespace {

// The texts, in code page 932.
#define MEETING_PAPERS "\x89\xef\x8b\x63\x8e\x91\x97\xbf" // 会議資料: 送 across 資 and 料
#define PLANS "\x97\x5c\x92\xe8"                          // 予定: the trail of 予 is a backslash
#define COVER_LETTER "\x91\x97\x95\x74\x8f\xf3"           // 送付状
#define TO_SEND "\x91\x97\x82\xe9"                        // 送る
#define SEND "\x91\x97"                                   // 送
#define TOKYO "\x93\x8c\x8b\x9e\x93\x73"                  // 東京都
#define TABLE_SO_SAY "\x95\x5c\x82\xc6\x83\x5c\x81\x41\x90\x5c\x90\xbf" // 表とソ、申請
#define GENRE "\x83\x61\x83\x83\x83\x93\x83\x8b"                        // ヂャンル: trail a
#define ALBUM "\x83\x41\x83\x8b\x83\x6f\x83\x80"                        // アルバム
#define A_KANA "\x83\x41"                                               // ア
#define FULL_ABC "\x91\x53\x8a\x70\x82\x60\x82\x61\x82\x62"             // 全角ＡＢＣ
#define FULL_ABC_LOWER "\x82\x81\x82\x82\x82\x83"                       // ａｂｃ
#define MEETING "\x89\xef\x8b\x63"                                      // 会議
#define GENERAL_MEETING "\x91\x8d\x89\xef"                              // 総会
// 東京都の会議資料。一覧表とメモ帳。 and the same with 総会 for 会議
#define NOTE_BEFORE                                                                                \
    TOKYO "\x82\xcc" MEETING "\x8e\x91\x97\xbf\x81\x42\x88\xea\x97\x97\x95\x5c\x82\xc6\x83\x81"    \
          "\x83\x82\x92\xa0\x81\x42"
#define NOTE_AFTER                                                                                 \
    TOKYO "\x82\xcc" GENERAL_MEETING "\x8e\x91\x97\xbf\x81\x42\x88\xea\x97\x97\x95\x5c\x82\xc6"    \
          "\x83\x81\x83\x82\x92\xa0\x81\x42"
#define HIRAGANA_A "\x82\xa0" // あ

class CodePage932Test : public OrganiserTest {
  protected:
    void SetUp() override
    {
        OrganiserTest::SetUp();
        if (GetACP() != 932)
            GTEST_SKIP() << "code page " << GetACP()
                         << " is in force, not 932: Wine found no locale ja_JP.UTF-8"
                            " (scripts/setup.sh generates it)";
    }
};

// --- search across books ---------------------------------------------------------

struct SearchCase {
    const char* what;
    const char* typed;
    bool caseSensitive;
    std::vector<std::string> found; // in tree order
};

const SearchCase kSearchCases[] = {
    {"send: only the items that hold it", SEND, false, {COVER_LETTER, "Memo"}},
    {"send, case sensitive", SEND, true, {COVER_LETTER, "Memo"}},
    {"a backslash: only the path, not the trail bytes", "\\", false, {"Path"}},
    {"a: the trail byte a of a title is no A", A_KANA, true, {ALBUM}},
    {"fullwidth abc without regard to case", FULL_ABC_LOWER, false, {FULL_ABC}},
};

TEST_F(CodePage932Test, SearchFindsWholeCharactersOnly)
{
    NodeRecord* book = AddBook("Tokyo");
    AddNode(book, KIND_NOTE, MEETING_PAPERS, PLANS);
    AddNode(book, KIND_NOTE, COVER_LETTER, "");
    AddNode(book, KIND_NOTE, "Memo", TO_SEND);
    AddNode(book, KIND_NOTE, TOKYO, TABLE_SO_SAY);
    AddNode(book, KIND_NOTE, GENRE, "");
    AddNode(book, KIND_NOTE, ALBUM, "");
    AddNode(book, KIND_NOTE, FULL_ABC, "");
    AddNode(book, KIND_NOTE, "Path", "C:\\notes");
    for (const SearchCase& c : kSearchCases) {
        std::vector<std::string> found;
        std::vector<ShownDialog> shown = WithSearchDialog([&](HWND dialog) {
            Click(dialog, IDC_SEARCH_ALL);
            if (c.caseSensitive)
                Click(dialog, IDC_SEARCH_CASE);
            Search(dialog, c.typed);
            found = RowTitles(dialog);
        });
        EXPECT_EQ(found, c.found) << c.what;
        EXPECT_EQ(shown.size(), 1u) << c.what << ": no message box";
    }
}

// The box takes 50 characters; the search keeps 50 bytes of whole ones.
TEST_F(CodePage932Test, ALongSearchTextIsCutBetweenCharacters)
{
    std::string title = std::string("x") + std::string(24, 'y');
    for (int i = 0; i < 13; i++)
        title += HIRAGANA_A; // 25 + 26 bytes: the 50-byte cut falls inside the last
    // Both hold the first 49 bytes, which the cut keeps; only the first holds
    // all 51, and neither a lone lead byte after 49.
    std::string other = title.substr(0, 49) + "z";
    NodeRecord* book = AddBook("Tokyo");
    AddNode(book, KIND_NOTE, title.c_str(), "");
    AddNode(book, KIND_NOTE, other.c_str(), "");
    std::vector<std::string> found;
    WithSearchDialog([&](HWND dialog) {
        Click(dialog, IDC_SEARCH_ALL);
        Search(dialog, title.c_str());
        found = RowTitles(dialog);
    });
    EXPECT_EQ(found, (std::vector<std::string>{title, other}));
}

// Titles of two-byte characters, the widest among one-byte ones, and one of
// half-width katakana (one byte each): the columns as a plain list gives them.
TEST_F(CodePage932Test, TheColumnsFollowTheWidestTitleOfWholeCharacters)
{
    NodeRecord* book = AddBook("Tokyo");
    AddNode(book, KIND_NOTE, "Memo", "hit");
    AddNode(book, KIND_NOTE, NOTE_BEFORE, "hit");
    AddNode(book, KIND_NOTE, "\xb1\xd9\xca\xde\xd1", "hit"); // ｱﾙﾊﾞﾑ
    std::vector<int> widths, plain;
    WithSearchDialog([&](HWND dialog) {
        Click(dialog, IDC_SEARCH_ALL);
        Search(dialog, "hit");
        widths = ResultWidths(dialog);
        plain = PlainListWidths(dialog);
    });
    EXPECT_EQ(widths, plain);
}

// --- find and replace in a note -----------------------------------------------------

const int kFindWhat = 0x480, kReplaceWith = 0x481, kMatchCase = 0x411, kReplace = 0x400,
          kReplaceAll = 0x401;

// Fills the open dialog and presses the button; the dialog reports to the
// main window as the messages are run.
void PressInDialog(int button, const char* findWhat, bool matchCase, const char* replaceWith)
{
    HWND dialog = Editor().findReplaceDialog;
    ASSERT_NE(dialog, (HWND)NULL) << "the dialog is closed";
    SetDlgItemTextA(dialog, kFindWhat, findWhat);
    if (GetDlgItem(dialog, kReplaceWith))
        SetDlgItemTextA(dialog, kReplaceWith, replaceWith);
    CheckDlgButton(dialog, kMatchCase, matchCase ? BST_CHECKED : BST_UNCHECKED);
    PressButton(dialog, button);
    PumpMessages();
}

// What the text box shows selected, as a copy puts it on the clipboard.
std::string SelectedText()
{
    PutOnClipboard("");
    SendMessageA(Editor().textBox, WM_COPY, 0, 0);
    return ClipboardText();
}

// Where the caret is, as the text shows it: a bar typed there.
std::string TextWithBarAtCaret()
{
    SendMessageA(Editor().textBox, EM_REPLACESEL, TRUE, (LPARAM) "|");
    return ControlText(Editor().textBox);
}

class CodePage932NoteTest : public CodePage932Test {
  protected:
    void SetUp() override
    {
        CodePage932Test::SetUp();
        if (IsSkipped())
            return;
        NodeRecord* book = AddBook("Tokyo");
        SelectItem(AddNode(book, KIND_NOTE, "Note", NOTE_BEFORE));
    }
};

// Each round opens the Replace dialog before its answerer takes every box
// that opens: one that is not expected is cancelled and counted.
TEST_F(CodePage932NoteTest, FindAndReplaceTakeExactlyTheWord)
{
    for (bool matchCase : {false, true}) {
        SCOPED_TRACE(matchCase ? "match case" : "without regard to case");
        SetWindowTextA(Editor().textBox, NOTE_BEFORE);
        SendMessageA(Editor().textBox, EM_SETSEL, 0, 0);
        SendMessageA(Main().window, WM_COMMAND, CMD_REPLACE, 0);
        {
            DialogAnswerer answerer;
            PressInDialog(IDOK, MEETING, matchCase, GENERAL_MEETING);
            EXPECT_EQ(SelectedText(), MEETING);
            PressInDialog(kReplace, MEETING, matchCase, GENERAL_MEETING);
            EXPECT_EQ(ControlText(Editor().textBox), NOTE_AFTER);
            EXPECT_TRUE(answerer.shown.empty());
            answerer.Press(IDOK);
            PressInDialog(kReplace, MEETING, matchCase, GENERAL_MEETING);
            ASSERT_EQ(answerer.shown.size(), 1u);
            EXPECT_EQ(answerer.shown[0].text, "No more replacements");
        }

        SetWindowTextA(Editor().textBox, NOTE_BEFORE MEETING);
        SendMessageA(Main().window, WM_COMMAND, CMD_REPLACE, 0);
        DialogAnswerer answerer;
        answerer.Press(IDOK);
        PressInDialog(kReplaceAll, MEETING, matchCase, GENERAL_MEETING);
        ASSERT_EQ(answerer.shown.size(), 1u);
        EXPECT_EQ(answerer.shown[0].text, "Total replacements: 2");
        EXPECT_EQ(TextWithBarAtCaret(), NOTE_AFTER GENERAL_MEETING "|");
    }
}

// Replace All of 送 finds nothing in 資料, whose bytes hold it across two
// characters.
TEST_F(CodePage932NoteTest, ReplaceAllLeavesCharactersThatOnlyHoldThePatternsBytes)
{
    SendMessageA(Main().window, WM_COMMAND, CMD_REPLACE, 0);
    DialogAnswerer answerer;
    answerer.Press(IDOK);
    PressInDialog(kReplaceAll, SEND, true, "X");
    ASSERT_EQ(answerer.shown.size(), 1u);
    EXPECT_EQ(answerer.shown[0].text, "Total replacements: 0");
    EXPECT_EQ(ControlText(Editor().textBox), NOTE_BEFORE);
}

// --- cuts and the size limit ----------------------------------------------------------

TEST_F(CodePage932Test, ARenameOf55BytesKeepsWholeCharacters)
{
    std::string typed = "x";
    for (int i = 0; i < 27; i++)
        typed += HIRAGANA_A; // 55 bytes; the 50th is the lead byte of the 25th
    NodeRecord* book = AddBook("Tokyo");
    NodeRecord* section = AddNode(book, KIND_SECTION, "Section");
    AddNode(section, KIND_NOTE, "Inside");
    RenameTo(section, typed.c_str());
    std::string cut = typed.substr(0, 49);
    EXPECT_EQ(Title(section), cut);
    char recordTitle[TITLE_BUFFER];
    RecordTitle(section, recordTitle);
    EXPECT_EQ(recordTitle, cut);
    // A lone lead byte would take the backslash after it as its trail byte.
    std::vector<std::string> rows;
    WithSearchDialog([&](HWND dialog) {
        Search(dialog, "Inside");
        rows = RowsWithPlaces(dialog);
    });
    EXPECT_EQ(rows, std::vector<std::string>{"Inside @ Tokyo\\" + cut + "\\"});
}

// The status bar's quotes round a title are the code page's own, and a
// title of long names comes back whole with the undo of its rename.
TEST_F(CodePage932Test, UndoOfARenameGivesBackTheWholeTitleAndQuotesIt)
{
    std::string title = MEETING_PAPERS;
    while (title.size() < 120)
        title += HIRAGANA_A; // longer than a rename may make it
    NodeRecord* book = AddBook("Tokyo");
    NodeRecord* note = AddNode(book, KIND_NOTE, title.c_str());
    RenameTo(note, PLANS);
    ASSERT_EQ(Title(note), PLANS);
    SetFocus(Store().tree);
    SendMessageA(Main().window, WM_COMMAND, MAKEWPARAM(CMD_UNDO, 1), 0);
    EXPECT_EQ(Title(note), title);
    EXPECT_EQ(StatusText(),
              "Undone: rename of \x81\x67" + title + "\x81\x68 to \x81\x67" PLANS "\x81\x68");
}

// The note holds at most 32766 bytes, as a file it can be loaded from again:
// a paste past that goes in as far as whole characters fit, and a typed
// character beyond it is refused, each with the size warning.
TEST_F(CodePage932NoteTest, TheSizeLimitCountsBytes)
{
    std::string pasted;
    for (int i = 0; i < 20000; i++)
        pasted += HIRAGANA_A;
    SetWindowTextA(Editor().textBox, "x");
    SendMessageA(Editor().textBox, EM_SETSEL, 1, 1);
    ASSERT_TRUE(PutOnClipboard(pasted));
    DialogAnswerer answerer;
    answerer.Press(IDOK);
    SendMessageA(Editor().textBox, WM_PASTE, 0, 0);
    // 32765 bytes were left: 16382 characters of two.
    EXPECT_EQ(ControlText(Editor().textBox), "x" + pasted.substr(0, NOTE_LIMIT - 2));
    SendMessageA(Editor().textBox, WM_CHAR, 'y', 0);
    EXPECT_EQ(GetWindowTextLengthA(Editor().textBox), NOTE_LIMIT);
    answerer.Press(IDOK);
    SendMessageA(Editor().textBox, WM_CHAR, 'z', 0);
    EXPECT_EQ(GetWindowTextLengthA(Editor().textBox), NOTE_LIMIT);
    ASSERT_EQ(answerer.shown.size(), 2u);
    for (const ShownDialog& box : answerer.shown)
        EXPECT_EQ(box.text, "Note size can't be more than 32 Kb!");
    EXPECT_EQ(answerer.unanswered, 0);
}

} // namespace

// A password of eight two-byte characters fits the box but not the key: the
// dialog keeps it rather than cut it into a key that no prompt could take
// again; seven go in whole and open the book again.
TEST_F(CodePage932Test, APasswordIsNeverCutInsideACharacter)
{
    std::string path = TestFolder() + "\\guarded.qy";
    WriteBook(path, SampleBook());
    ASSERT_TRUE(LoadBook(path.c_str(), false));
    std::string seven, eight;
    for (int i = 0; i < 7; i++)
        seven += HIRAGANA_A;
    eight = seven + HIRAGANA_A;
    NodeRecord* item = FindBook("Sample");
    SelectItem(item);
    {
        // OK, then Cancel: only a dialog that OK left open reaches the Cancel.
        DialogAnswerer answerer;
        answerer.Handle([&](HWND dialog) {
            TypeNewPassword(eight)(dialog);
            PressButton(dialog, IDCANCEL);
        });
        SetBookPassword(Main().window);
        EXPECT_EQ(answerer.shown.size(), 1u);
        EXPECT_EQ(BookOf(item)->modified, 0);
        EXPECT_TRUE(KeyIsBlank(BookOf(item)->passwordKey));
    }
    {
        DialogAnswerer answerer;
        answerer.Handle(TypeNewPassword(seven));
        SetBookPassword(Main().window);
    }
    EXPECT_EQ(std::string((const char*)BookOf(item)->passwordKey.bytes, seven.size()), seven);
    SaveAllBooks(Main().window);
    ASSERT_TRUE(CloseBook(Main().window, BookOf(item)));
    DialogAnswerer answerer;
    answerer.Handle(TypePassword(seven));
    ASSERT_TRUE(LoadBook(path.c_str(), false));
    EXPECT_EQ(answerer.shown.size(), 1u);
    EXPECT_TRUE(TreeBook(FindBook("Sample")) == SampleBook());
}

// --- Ctrl+L -------------------------------------------------------------------

namespace {

std::vector<std::string> OpenedLinks;

HINSTANCE WINAPI RecordShellOpen(HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, INT)
{
    OpenedLinks.push_back(file);
    return (HINSTANCE)33;
}

// The control's positions count characters here: the address is found and
// handed on whole by its bytes, the caret in it, beside it or the address
// selected.
TEST_F(CodePage932NoteTest, OpenLinkTakesTheWholeAddressAfterDoubleByteText)
{
    struct PlaceCase {
        const char* what;
        int start, end; // in characters
    };
    const PlaceCase cases[] = {
        {"the caret in the address", 12, 12},
        {"the caret at the address's end", 29, 29},
        {"the caret in the double-byte word", 1, 1},
        {"the address selected", 4, 29},
    };
    ShellOpenFunction shellOpen = ShellOpen;
    ShellOpen = RecordShellOpen;
    SetWindowTextA(Editor().textBox, TOKYO " http://example.org/abcdef");
    SetFocus(Editor().textBox);
    for (const PlaceCase& c : cases) {
        OpenedLinks.clear();
        SendMessageA(Editor().textBox, EM_SETSEL, c.start, c.end);
        SendMessageA(Main().window, WM_COMMAND, MAKEWPARAM(CMD_OPEN_LINK, 1), 0);
        EXPECT_EQ(OpenedLinks, std::vector<std::string>{"http://example.org/abcdef"}) << c.what;
    }
    ShellOpen = shellOpen;
}

} // namespace

// --- undo in the text box ---------------------------------------------------------

namespace {

#define HIRAGANA_I "\x82\xa2" // い: the same lead byte as あ and う
#define HIRAGANA_U "\x82\xa4" // う

// The history counts bytes, the control characters: an undo and a redo of a
// character that shares its lead byte with its neighbour select whole
// characters.
TEST_F(CodePage932NoteTest, UndoAndRedoReplaceWholeCharacters)
{
    SetWindowTextA(Editor().textBox, HIRAGANA_A HIRAGANA_I "x");
    SetFocus(Editor().textBox);
    SendMessageA(Editor().textBox, EM_SETSEL, 1, 2);
    SendMessageA(Editor().textBox, EM_REPLACESEL, TRUE, (LPARAM)HIRAGANA_U);
    ASSERT_EQ(ControlText(Editor().textBox), HIRAGANA_A HIRAGANA_U "x");
    SendMessageA(Main().window, WM_COMMAND, CMD_UNDO, 0);
    EXPECT_EQ(ControlText(Editor().textBox), HIRAGANA_A HIRAGANA_I "x");
    DWORD start = 0, end = 0;
    SendMessageA(Editor().textBox, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 2u);
    SendMessageA(Main().window, WM_COMMAND, CMD_REDO, 0);
    EXPECT_EQ(ControlText(Editor().textBox), HIRAGANA_A HIRAGANA_U "x");
    SendMessageA(Editor().textBox, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    EXPECT_EQ(start, 2u);
    EXPECT_EQ(end, 2u);
}

} // namespace
