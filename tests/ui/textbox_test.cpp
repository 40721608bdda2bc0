// TextBox in the real main window: settings applied at creation, the note
// size limit and its warning, the colour schemes, the font dialog, and the
// first key release that marks a book modified.
#include "harness.h"

#include <string>

namespace {

LOGFONTA TextBoxLogFont()
{
    // The structure starts zeroed because WM_GETFONT returns NULL while a control uses the system
    // font. GetObjectA then fails and writes nothing, so the callers compare against zeros and
    // fail plainly instead of reading stack garbage.
    LOGFONTA font = {};
    GetObjectA((HFONT)SendMessageA(Editor().textBox, WM_GETFONT, 0, 0), sizeof font, &font);
    return font;
}

int ScreenPixelsPerInch()
{
    // Vertical pixels per inch are what turns a point size into lfHeight. The DC has to go back
    // with the same window handle it was taken from.
    HDC dc = GetDC(Editor().textBox);
    int pixels = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(Editor().textBox, dc);
    return pixels;
}

void Type(const std::string& text)
{
    // WM_CHAR goes straight to the control, with no key press or release around it, so whatever
    // hangs on WM_KEYUP needs a separate ReleaseKey. The cast to unsigned char keeps characters
    // above 127 from being sign-extended into a huge WPARAM.
    for (char c : text)
        SendMessageA(Editor().textBox, WM_CHAR, (WPARAM)(unsigned char)c, 1);
}

void ReleaseKey()
{
    // Bits 30 and 31 are set in every real WM_KEYUP (the key was down, and is now going up), and
    // the low word is the repeat count of 1. The message inserts no character by itself.
    SendMessageA(Editor().textBox, WM_KEYUP, 'X', 0xC0000001);
}

std::string LineText(int id)
{
    return ControlText(GetDlgItem(Editor().infoPanel, id));
}

// Every test starts without stored settings, so the defaults apply.
class TextBoxTest : public OrganiserTest {
  protected:
    void SetUp() override
    {
        // Has to run before the base SetUp: the tests read Settings() straight after it, with no
        // reload in between.
        DeleteSettingsKey();
        OrganiserTest::SetUp();
    }
};

TEST_F(TextBoxTest, WithoutStoredSettingsShowsNinePointCourierNewBlackOnWhite)
{
    // A negative lfHeight asks for the character height without internal leading. At 96 pixels per
    // inch, 9 points give MulDiv(9, 96, 72) = 12, so -12 is expected.
    int height = -MulDiv(9, ScreenPixelsPerInch(), 72);
    EXPECT_EQ(Settings().colorScheme, 151);
    EXPECT_EQ(Settings().xDivider, 200);
    EXPECT_EQ(Settings().font.lfHeight, height);
    EXPECT_EQ(Settings().font.lfWidth, 0);
    EXPECT_EQ(Settings().font.lfWeight, 400);
    EXPECT_EQ(Settings().font.lfItalic, 0);
    EXPECT_EQ(Settings().font.lfCharSet, 1);
    EXPECT_STREQ(Settings().font.lfFaceName, "Courier New");

    LOGFONTA font = TextBoxLogFont();
    // The control must use the very handle that Editor() keeps. That handle is the one deleted
    // when the font is replaced, so a second font in the control would leak or dangle.
    EXPECT_EQ((HFONT)SendMessageA(Editor().textBox, WM_GETFONT, 0, 0), Editor().textBoxFont);
    EXPECT_EQ(font.lfHeight, height);
    EXPECT_EQ(font.lfWeight, 400);
    EXPECT_EQ(font.lfCharSet, 1);
    EXPECT_EQ(font.lfOutPrecision, OUT_CHARACTER_PRECIS);
    EXPECT_EQ(font.lfClipPrecision, CLIP_CHARACTER_PRECIS);
    EXPECT_STREQ(font.lfFaceName, "Courier New");
    EXPECT_EQ(SendMessageA(Editor().textBox, EM_GETLIMITTEXT, 0, 0), NOTE_LIMIT);
}

class StoredSettingsTest : public OrganiserTest {
  protected:
    void SetUp() override
    {
        // Weight, italic, character set, face, scheme and divider all differ from the defaults
        // checked above, so a value that was not read back shows up. As in TextBoxTest, the values
        // must be in place before the base SetUp.
        StoreSettings({{"lfHeight", "-21"},
                       {"lfWidth", "0"},
                       {"lfWeight", "700"},
                       {"lfItalic", "1"},
                       {"lfCharSet", "0"},
                       {"lfFaceName", "Arial"},
                       {"ColorScheme", "154"},
                       {"xDivider", "300"}});
        OrganiserTest::SetUp();
    }
};

TEST_F(StoredSettingsTest, StoredFontSchemeAndDividerAreApplied)
{
    EXPECT_EQ(Settings().colorScheme, 154);
    EXPECT_EQ(Settings().xDivider, 300);
    LOGFONTA font = TextBoxLogFont();
    // The stored height is already in pixels and is applied as it stands, without scaling by the
    // screen's resolution.
    EXPECT_EQ(font.lfHeight, -21);
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_EQ(font.lfItalic, 1);
    EXPECT_EQ(font.lfCharSet, 0);
    // No precision is among the stored values, yet the font has the same two as under the
    // defaults: they belong to creating the font, not to the settings.
    EXPECT_EQ(font.lfOutPrecision, OUT_CHARACTER_PRECIS);
    EXPECT_EQ(font.lfClipPrecision, CLIP_CHARACTER_PRECIS);
    EXPECT_STREQ(font.lfFaceName, "Arial");
}

// --- the note size limit ----------------------------------------------------

void ExpectSizeWarnings(const DialogAnswerer& answerer, size_t count)
{
    // A failed ASSERT leaves only this helper; the calling test goes on. The count is checked
    // first so that an empty list can't pass the loop unnoticed.
    ASSERT_EQ(answerer.shown.size(), count);
    for (const ShownDialog& shown : answerer.shown) {
        EXPECT_EQ(shown.text, "Note size can't be more than 32 Kb!");
        EXPECT_EQ(shown.caption, "Quillory");
        EXPECT_EQ(shown.icon, (UINT)MB_ICONWARNING);
        EXPECT_EQ(shown.buttons, (UINT)MB_OK);
        // A child window cannot own a box: the system hands RightPanel's box
        // to its top-level window.
        EXPECT_EQ(shown.owner, GetAncestor(Editor().rightPanel, GA_ROOT));
        EXPECT_EQ(shown.owner, Main().window);
    }
    EXPECT_EQ(answerer.unanswered, 0);
}

TEST_F(TextBoxTest, TypingPastTheLimitKeepsTheTextAndWarnsForEachRefusedCharacter)
{
    NodeRecord* book = AddBook("Limits");
    SelectItem(AddNode(book, KIND_NOTE, "Long"));
    // Setting the text by message leaves room for exactly two more characters. The selection asked
    // for next lies past the end, so the edit control clamps it and the typing appends.
    SetWindowTextA(Editor().textBox, std::string(NOTE_LIMIT - 2, 'a').c_str());
    SendMessageA(Editor().textBox, EM_SETSEL, NOTE_LIMIT, NOTE_LIMIT);

    DialogAnswerer answerer;
    // These two fill the box to exactly NOTE_LIMIT. No answer is queued yet, because reaching the
    // limit must not open a box.
    Type("bc");
    EXPECT_EQ(GetWindowTextLengthA(Editor().textBox), NOTE_LIMIT);
    EXPECT_TRUE(answerer.shown.empty()) << "the text reached the limit without passing it";

    // One answer for each refused character, "d" and "e". They are queued beforehand because
    // SendMessageA does not return until the modal box it opened has closed.
    answerer.Press(IDOK);
    answerer.Press(IDOK);
    Type("de");
    EXPECT_EQ(GetWindowTextLengthA(Editor().textBox), NOTE_LIMIT);
    ExpectSizeWarnings(answerer, 2);
}

TEST_F(TextBoxTest, PastingPastTheLimitKeepsTheTextAtTheLimitAndWarnsOnce)
{
    NodeRecord* book = AddBook("Limits");
    SelectItem(AddNode(book, KIND_NOTE, "Long"));
    // Three places are free and ten characters are pasted: "012" goes in, the other seven are cut
    // off. The whole paste counts as one refusal, unlike typing, which warns per character.
    SetWindowTextA(Editor().textBox, std::string(NOTE_LIMIT - 3, 'a').c_str());
    SendMessageA(Editor().textBox, EM_SETSEL, NOTE_LIMIT, NOTE_LIMIT);

    ASSERT_TRUE(PutOnClipboard("0123456789"));

    DialogAnswerer answerer;
    answerer.Press(IDOK);
    SendMessageA(Editor().textBox, WM_PASTE, 0, 0);
    EXPECT_EQ(GetWindowTextLengthA(Editor().textBox), NOTE_LIMIT);
    ExpectSizeWarnings(answerer, 1);
}

// --- colours ------------------------------------------------------------------

struct SchemeCase {
    // Serves both as the menu command's id and as the value kept in Settings().colorScheme, which
    // is why the loop below can send it as WM_COMMAND.
    int scheme;
    COLORREF text;
    COLORREF background;
};

// The last two entries lie just outside the range 151 to 156 and expect black on white, the same
// as 151: an unknown stored scheme falls back to the default colours.
const SchemeCase kSchemes[] = {
    {151, RGB(0, 0, 0), RGB(255, 255, 255)},  {152, RGB(0, 255, 0), RGB(0, 0, 0)},
    {153, RGB(0, 255, 255), RGB(128, 0, 64)}, {154, RGB(255, 255, 0), RGB(0, 64, 128)},
    {155, RGB(0, 255, 255), RGB(0, 64, 128)}, {156, RGB(0, 0, 0), RGB(192, 192, 192)},
    {150, RGB(0, 0, 0), RGB(255, 255, 255)},  {157, RGB(0, 0, 0), RGB(255, 255, 255)},
};

TEST_F(TextBoxTest, EachSchemePaintsItsColoursWithOneBrushAlive)
{
    HDC dc = GetDC(Editor().textBox);
    for (const SchemeCase& c : kSchemes) {
        SCOPED_TRACE(c.scheme);
        if (c.scheme >= 151 && c.scheme <= 156)
            SendMessageA(Main().window, WM_COMMAND, c.scheme, 0);
        else
            Settings().colorScheme = c.scheme; // as a stored setting outside the menu's range
        // Repainting the text box asks for its colours as well and may replace the brush. Those
        // requests are run here, so that the brush read below is the one the next request finds.
        PumpMessages();
        EXPECT_EQ(Settings().colorScheme, c.scheme);

        HBRUSH previous = Editor().textBoxBrush;
        // GetObjectType returns 0 for a null handle too, so without this check the deletion test
        // at the end of the loop could pass with no brush at all.
        ASSERT_NE(previous, (HBRUSH)NULL);
        // This is the request an edit control sends its parent before painting. The handler sets
        // the colours in the DC and returns the background brush, so both the DC and the brush are
        // examined.
        HBRUSH brush = (HBRUSH)SendMessageA(Editor().rightPanel, WM_CTLCOLOREDIT, (WPARAM)dc,
                                            (LPARAM)Editor().textBox);
        // On a display with few colours, GDI maps a background colour to the nearest one it can
        // show, so the expectation is mapped the same way.
        COLORREF background = GetNearestColor(dc, c.background);
        EXPECT_EQ(GetTextColor(dc), c.text);
        EXPECT_EQ(GetBkColor(dc), background);
        EXPECT_EQ(brush, Editor().textBoxBrush);
        LOGBRUSH made = {};
        ASSERT_EQ(GetObjectA(brush, sizeof made, &made), (int)sizeof made);
        EXPECT_EQ(made.lbStyle, (UINT)BS_SOLID);
        EXPECT_EQ(made.lbColor, background);
        EXPECT_EQ(GetObjectType(previous), 0u) << "the brush before was not deleted";
    }
    ReleaseDC(Editor().textBox, dc);
}

TEST_F(TextBoxTest, ColourRequestsOfOtherControlsLeaveTheBrushAlone)
{
    HBRUSH brush = Editor().textBoxBrush;
    HDC dc = GetDC(Editor().infoPanel);
    // The lParam names the control that asks. Here it is the information panel, so the handler
    // must not renew the text box's brush.
    SendMessageA(Editor().rightPanel, WM_CTLCOLOREDIT, (WPARAM)dc, (LPARAM)Editor().infoPanel);
    ReleaseDC(Editor().infoPanel, dc);
    EXPECT_EQ(Editor().textBoxBrush, brush);
    // Comparing handles is not enough, since a deleted brush leaves the same value in the
    // variable; this asks GDI whether the object still exists.
    EXPECT_EQ(GetObjectType(brush), (DWORD)OBJ_BRUSH);
}

// --- the font dialog --------------------------------------------------------

TEST_F(TextBoxTest, CancellingTheFontDialogKeepsTheFontAndFocusesTheTextBox)
{
    NodeRecord* book = AddBook("Fonts");
    SelectItem(book);
    // Focus starts in the tree, so finding it in the text box at the end shows that the command
    // moved it there.
    SetFocus(Store().tree);
    HFONT font = Editor().textBoxFont;
    FontSettingsRecord before = Settings().font;

    DialogAnswerer answerer;
    answerer.Press(IDCANCEL);
    SendMessageA(Main().window, WM_COMMAND, CMD_FONT, 0);
    ASSERT_EQ(answerer.shown.size(), 1u) << "the font dialog did not open";
    EXPECT_EQ(answerer.shown[0].owner, Main().window);

    EXPECT_EQ(Editor().textBoxFont, font);
    EXPECT_EQ((HFONT)SendMessageA(Editor().textBox, WM_GETFONT, 0, 0), font);
    EXPECT_EQ(GetObjectType(font), (DWORD)OBJ_FONT);
    EXPECT_EQ(Settings().font.lfHeight, before.lfHeight);
    EXPECT_STREQ(Settings().font.lfFaceName, before.lfFaceName);
    EXPECT_EQ(GetFocus(), Editor().textBox);
}

// Picks a face from the list and a size of 14 points as a user would, with
// the selection change each pick notifies; returns the face's name.
std::string PickFontInDialog(HWND dialog)
{
    const int faceList = 0x470, sizeList = 0x472; // cmb1, cmb3
    char face[LF_FACESIZE] = "";
    // Walks from the last face to the first. A vertical face is blanked again, which keeps the
    // loop going. With no usable face, or a failed count of -1, the name stays empty and the
    // calling test reports it.
    int count = (int)SendDlgItemMessageA(dialog, faceList, CB_GETCOUNT, 0, 0);
    for (int i = count - 1; i >= 0 && !face[0]; --i) {
        SendDlgItemMessageA(dialog, faceList, CB_GETLBTEXT, i, (LPARAM)face);
        if (face[0] == '@') // a vertical face
            face[0] = 0;
    }
    SendDlgItemMessageA(dialog, faceList, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)face);
    // A combo box sends no CBN_SELCHANGE when a message changes its selection, so the dialog has
    // to be told or it would keep its earlier choice.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(faceList, CBN_SELCHANGE),
                 (LPARAM)GetDlgItem(dialog, faceList));
    SendDlgItemMessageA(dialog, sizeList, CB_SELECTSTRING, (WPARAM)-1, (LPARAM) "14");
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(sizeList, CBN_SELCHANGE),
                 (LPARAM)GetDlgItem(dialog, sizeList));
    return face;
}

TEST_F(TextBoxTest, OkInTheFontDialogReplacesTheFontAndKeepsItInTheSettings)
{
    NodeRecord* book = AddBook("Fonts");
    SelectItem(book);
    HFONT font = Editor().textBoxFont;

    std::string face;
    DialogAnswerer answerer;
    // Runs while the dialog is open, inside the SendMessageA below, so the captured face is filled
    // in by the time that call returns.
    answerer.Handle([&face](HWND dialog) {
        face = PickFontInDialog(dialog);
        PressButton(dialog, IDOK);
    });
    SendMessageA(Main().window, WM_COMMAND, CMD_FONT, 0);
    ASSERT_EQ(answerer.shown.size(), 1u) << "the font dialog did not open";
    ASSERT_FALSE(face.empty()) << "the dialog listed no face";

    // At 96 pixels per inch, 14 points are 18.67 pixels, which MulDiv rounds to 19, so the height
    // is -19.
    int height = -MulDiv(14, ScreenPixelsPerInch(), 72);
    LOGFONTA chosen = TextBoxLogFont();
    EXPECT_NE(Editor().textBoxFont, font);
    EXPECT_EQ(GetObjectType(font), 0u) << "the old font was not deleted";
    EXPECT_EQ((HFONT)SendMessageA(Editor().textBox, WM_GETFONT, 0, 0), Editor().textBoxFont);
    EXPECT_EQ(chosen.lfHeight, height);
    EXPECT_STREQ(chosen.lfFaceName, face.c_str());
    EXPECT_EQ(Settings().font.lfHeight, height);
    // The picks settle just face and size; the rest depends on the dialog, so the settings are
    // compared with the font now in use instead of with constants.
    EXPECT_EQ(Settings().font.lfWidth, chosen.lfWidth);
    EXPECT_EQ(Settings().font.lfWeight, chosen.lfWeight);
    EXPECT_EQ(Settings().font.lfItalic, chosen.lfItalic);
    EXPECT_EQ(Settings().font.lfCharSet, chosen.lfCharSet);
    EXPECT_STREQ(Settings().font.lfFaceName, face.c_str());
    EXPECT_EQ(GetFocus(), Editor().textBox);
}

TEST_F(TextBoxTest, TheFontCommandStoresThePendingEditFirst)
{
    NodeRecord* book = AddBook("Fonts");
    NodeRecord* note = AddNode(book, KIND_NOTE, "Draft");
    SelectItem(note);
    SetFocus(Editor().textBox);
    Type("kept");

    DialogAnswerer answerer;
    // Cancelling shows that the edit is stored because of the command itself, whether or not a
    // font is chosen. No key release has been sent either.
    answerer.Press(IDCANCEL);
    SendMessageA(Main().window, WM_COMMAND, CMD_FONT, 0);
    ASSERT_NE(note->text, (char*)NULL);
    EXPECT_STREQ(note->text, "kept");
    // The edit control's own modify flag must be cleared along with the store, or the same text
    // would still count as a pending edit.
    EXPECT_EQ(SendMessageA(Editor().textBox, EM_GETMODIFY, 0, 0), 0);
}

// --- key and button releases ----------------------------------------------------

TEST_F(TextBoxTest, TheFirstChangingKeyReleaseMarksTheBookAndShowsItInThePanel)
{
    NodeRecord* book = AddBook("Diary", "About");
    SelectItem(book);
    SetFocus(Editor().textBox);
    BookRecord* record = AsBook(book);
    ASSERT_NE(record, (BookRecord*)NULL);
    ASSERT_EQ(record->modified, 0);
    ASSERT_EQ(LineText(10), "Modified: No");

    ReleaseKey(); // a key that changed nothing
    EXPECT_EQ(record->modified, 0);
    EXPECT_EQ(LineText(10), "Modified: No");

    Type("x");
    EXPECT_EQ(record->modified, 0) << "marked before the key was released";
    ReleaseKey();
    EXPECT_EQ(record->modified, 1);
    EXPECT_EQ(LineText(10), "Modified: Yes");
}

TEST_F(TextBoxTest, AKeyReleaseInANoteMarksItsBook)
{
    NodeRecord* book = AddBook("Diary");
    NodeRecord* section = AddNode(book, KIND_SECTION, "Days");
    // The note sits two levels below its book, so marking the right record means climbing past the
    // section.
    SelectItem(AddNode(section, KIND_NOTE, "Monday"));
    SetFocus(Editor().textBox);
    Type("x");
    ReleaseKey();
    BookRecord* record = AsBook(book);
    ASSERT_NE(record, (BookRecord*)NULL);
    EXPECT_EQ(record->modified, 1);
}

TEST_F(TextBoxTest, KeyAndButtonReleasesRefreshTheCaretPosition)
{
    NodeRecord* book = AddBook("Diary");
    SelectItem(AddNode(book, KIND_NOTE, "Monday"));
    SetFocus(Editor().textBox);
    // The edit control turns the carriage return into CR LF, so the text takes 2 + 2 + 3 = 7
    // bytes. The caret stands after "cde", which is column 4 counted from 1.
    Type("ab\rcde");

    SetStatusText("stale");
    ReleaseKey();
    EXPECT_EQ(StatusText(), "Bytes used: 7; Current line: 2 of 2; Current column: 4");

    SendMessageA(Editor().textBox, EM_SETSEL, 1, 1);
    SetStatusText("stale");
    SendMessageA(Editor().textBox, WM_LBUTTONUP, 0, MAKELPARAM(500, 500));
    EXPECT_EQ(StatusText(), "Bytes used: 7; Current line: 1 of 2; Current column: 2");
}

TEST_F(TextBoxTest, FocusingTheTextBoxRemembersItAndShowsTheCaretPosition)
{
    NodeRecord* book = AddBook("Diary", "Notes");
    SelectItem(book);
    SetFocus(Store().tree);
    // Set by hand to another window, so that the check below can't pass on a value left from
    // earlier.
    Main().savedFocus = Store().tree;
    SendMessageA(Editor().textBox, EM_SETSEL, 5, 5);
    SetStatusText("stale");
    SetFocus(Editor().textBox);
    EXPECT_EQ(Main().savedFocus, Editor().textBox);
    EXPECT_EQ(StatusText(), "Bytes used: 5; Current line: 1 of 1; Current column: 6");
}

} // namespace
