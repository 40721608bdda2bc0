// Notes -> Word wrap: the text box made again, wrapped or not, with its text,
// selection, modified flag, undo, place and focus; the menu's check mark; and
// the setting kept beside the others for the next start.
#include "notetests.h"

#include <string>

namespace {

LRESULT Command(UINT command)
{
    return SendMessageA(Main().window, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

struct Range {
    DWORD start, end;
};

Range Selection()
{
    Range range{0, 0};
    SendMessageA(Editor().textBox, EM_GETSEL, (WPARAM)&range.start, (LPARAM)&range.end);
    return range;
}

RECT PlaceOf(HWND window)
{
    RECT place = {};
    GetWindowRect(window, &place);
    return place;
}

// Each test starts without stored settings: word wrap off.
class WordWrapTest : public SongsBookTest {
  protected:
    WordWrapTest() : SongsBookTest("") {}
    void SetUp() override
    {
        DeleteSettingsKey();
        SongsBookTest::SetUp();
    }
};

// A line of 2,000 characters with one more typed at its end and not yet
// stored: switched on and off again, the box keeps all of it, and Undo in the
// last box still takes the typed character back.
TEST_F(WordWrapTest, ALongLineWrapsAndUnwrapsWithTheTextAndThePendingEdit)
{
    std::string line;
    while (line.size() < 2000)
        line += "word ";
    SetWindowTextA(Editor().textBox, line.c_str());
    SetFocus(Editor().textBox);
    SendMessageA(Editor().textBox, EM_SETSEL, 2000, 2000);
    SendMessageA(Editor().textBox, WM_CHAR, '!', 1);
    const std::string typed = line + "!";
    SendMessageA(Editor().textBox, EM_SETSEL, 5, 9);
    const RECT place = PlaceOf(Editor().textBox);
    ASSERT_EQ(SendMessageA(Editor().textBox, EM_GETLINECOUNT, 0, 0), 1);

    for (bool wrapped : {true, false}) {
        SCOPED_TRACE(wrapped ? "wrapped" : "unwrapped");
        HWND before = Editor().textBox;
        Command(CMD_WORD_WRAP);
        EXPECT_EQ(Editor().wordWrap, wrapped);
        EXPECT_FALSE(IsWindow(before));
        ASSERT_TRUE(IsWindow(Editor().textBox));
        LONG style = GetWindowLongA(Editor().textBox, GWL_STYLE);
        EXPECT_EQ((style & (WS_HSCROLL | ES_AUTOHSCROLL)) == 0, wrapped);
        EXPECT_TRUE(style & ES_NOHIDESEL);
        EXPECT_EQ(GetDlgItem(Editor().rightPanel, IDC_TEXTBOX), Editor().textBox);
        EXPECT_TRUE(IsWindowVisible(Editor().textBox));
        RECT now = PlaceOf(Editor().textBox);
        EXPECT_TRUE(EqualRect(&place, &now));
        EXPECT_EQ((HFONT)SendMessageA(Editor().textBox, WM_GETFONT, 0, 0), Editor().textBoxFont);
        EXPECT_EQ(GetFocus(), Editor().textBox);
        EXPECT_EQ(Main().savedFocus, Editor().textBox);

        EXPECT_TRUE(ControlText(Editor().textBox) == typed);
        EXPECT_EQ(SendMessageA(Editor().textBox, EM_GETMODIFY, 0, 0), 1);
        EXPECT_EQ(Selection().start, 5u);
        EXPECT_EQ(Selection().end, 9u);
        LRESULT lines = SendMessageA(Editor().textBox, EM_GETLINECOUNT, 0, 0);
        EXPECT_EQ(lines > 1, wrapped) << lines;
    }
    Command(CMD_UNDO);
    EXPECT_TRUE(ControlText(Editor().textBox) == line);
    // The new box is the one the note's text is stored from.
    SelectItem(other);
    EXPECT_TRUE(std::string(note->text) == line);
}

// The status bar counts the note's own lines and columns, wrapped or not: a
// first line long enough to wrap many times is still line 1.
TEST_F(WordWrapTest, TheStatusBarCountsTheNotesOwnLines)
{
    std::string first;
    while (first.size() < 2000)
        first += "word ";
    const std::string text = first + "\r\nshort\r\nend";
    const struct {
        DWORD caret;
        int line, column;
    } places[] = {{0, 1, 1},    {1500, 1, 1501}, {2000, 1, 2001},
                  {2002, 2, 1}, {2006, 2, 5},    {2012, 3, 4}};
    SetWindowTextA(Editor().textBox, text.c_str());
    for (bool wrapped : {false, true}) {
        SCOPED_TRACE(wrapped ? "wrapped" : "unwrapped");
        if (wrapped)
            Command(CMD_WORD_WRAP);
        ASSERT_EQ(Editor().wordWrap, wrapped);
        LRESULT shown = SendMessageA(Editor().textBox, EM_GETLINECOUNT, 0, 0);
        EXPECT_EQ(shown > 3, wrapped) << shown << " lines shown";
        SetFocus(Editor().textBox);
        for (const auto& place : places) {
            SCOPED_TRACE(place.caret);
            SendMessageA(Editor().textBox, EM_SETSEL, place.caret, place.caret);
            RefreshStatusText();
            EXPECT_EQ(StatusText(),
                      "Bytes used: 2012; Current line: " + std::to_string(place.line) +
                          " of 3; Current column: " + std::to_string(place.column));
        }
    }
}

// The box made while nothing is selected stays hidden, and the limit, the
// subclass and the colour requests belong to the new box.
TEST_F(WordWrapTest, TheNewBoxIsTextBoxInEveryRespect)
{
    SelectItem(NULL);
    ASSERT_FALSE(IsWindowVisible(Editor().textBox));
    Command(CMD_WORD_WRAP);
    EXPECT_FALSE(IsWindowVisible(Editor().textBox));
    SelectItem(note);
    EXPECT_TRUE(IsWindowVisible(Editor().textBox));
    EXPECT_EQ(SendMessageA(Editor().textBox, EM_GETLIMITTEXT, 0, 0), NOTE_LIMIT);
    SetWindowTextA(Editor().textBox, "");
    SendMessageA(Editor().textBox, WM_CHAR, 'x', 1);
    SendMessageA(Editor().textBox, WM_KEYUP, 'X', 0xC0000001);
    EXPECT_EQ(BookOf(book)->modified, 1) << "the key release marks the book";
    HDC dc = GetDC(Editor().textBox);
    HBRUSH brush = (HBRUSH)SendMessageA(Editor().rightPanel, WM_CTLCOLOREDIT, (WPARAM)dc,
                                        (LPARAM)Editor().textBox);
    ReleaseDC(Editor().textBox, dc);
    EXPECT_EQ(brush, Editor().textBoxBrush);
}

bool Checked()
{
    HMENU notes = GetSubMenu(GetMenu(Main().window), MENU_POS_NOTES);
    SendMessageA(Main().window, WM_INITMENUPOPUP, (WPARAM)notes, MENU_POS_NOTES);
    return (GetMenuState(notes, CMD_WORD_WRAP, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

// Off at first; the mark follows the setting, which is written at exit and
// taken at the next start. A stored value other than "1" is off, and it
// takes none of the other settings with it.
TEST_F(WordWrapTest, TheMarkFollowsTheSettingKeptForTheNextStart)
{
    EXPECT_FALSE(Editor().wordWrap);
    EXPECT_FALSE(Checked());
    Command(CMD_WORD_WRAP);
    EXPECT_TRUE(Checked());
    Settings().colorScheme = CMD_SCHEME_YELLOW_ON_BLUE;
    TearDown();
    EXPECT_EQ(StoredSetting(WORD_WRAP_SETTING), "1");

    SongsBookTest::SetUp();
    EXPECT_TRUE(Editor().wordWrap);
    EXPECT_TRUE(Checked());
    EXPECT_EQ(GetWindowLongA(Editor().textBox, GWL_STYLE) & (WS_HSCROLL | ES_AUTOHSCROLL), 0);
    EXPECT_EQ(Settings().colorScheme, CMD_SCHEME_YELLOW_ON_BLUE);
    Command(CMD_WORD_WRAP);
    TearDown();
    EXPECT_EQ(StoredSetting(WORD_WRAP_SETTING), "0");

    for (const char* stored : {"0", "yes", "<missing>"}) {
        SCOPED_TRACE(stored);
        SettingValues values = {{"lfHeight", "-13"},    {"lfWidth", "0"},
                                {"lfWeight", "400"},    {"lfItalic", "0"},
                                {"lfCharSet", "1"},     {"lfFaceName", "Courier New"},
                                {"ColorScheme", "152"}, {"xDivider", "250"}};
        if (std::string(stored) != "<missing>")
            values[WORD_WRAP_SETTING] = stored;
        StoreSettings(values);
        OrganiserTest::SetUp();
        EXPECT_FALSE(Editor().wordWrap);
        EXPECT_EQ(Settings().colorScheme, CMD_SCHEME_GREEN_ON_BLACK);
        EXPECT_EQ(Settings().xDivider, 250);
        TearDown();
    }
    SongsBookTest::SetUp();
}

} // namespace
