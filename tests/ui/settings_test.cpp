// The settings in the registry, read while the real main window is created
// and written at its end: all eight values are taken or none, and the first
// run creates the key.
#include "harness.h"

#include <functional>
#include <map>
#include <string>

namespace {

// Checks the settings by a round trip through the registry: a test prepares the key, starts the
// real main window, compares Settings(), and in some cases closes the program and reads back what
// it wrote. The values are read while the window is created, so the key has to be ready before
// Start. The stored set differs from the defaults in each of its eight values, so one comparison
// tells whether the set was taken or dropped as a whole.
const int kScreenWidth = GetSystemMetrics(SM_CXSCREEN);

// A complete set unlike the defaults in every value.
SettingValues StoredSet()
{
    return {{"lfHeight", "-20"},    {"lfWidth", "3"},   {"lfWeight", "700"},
            {"lfItalic", "1"},      {"lfCharSet", "0"}, {"lfFaceName", "Lucida Console"},
            {"ColorScheme", "154"}, {"xDivider", "300"}};
}

// The main window is created by each test, after it has prepared the registry.
class SettingsTest : public OrganiserTest {
  protected:
    // Left empty on purpose: the base SetUp creates the window, which would read the registry
    // before the test has prepared it. Start calls the base version when the test is ready.
    void SetUp() override {}
    void Start()
    {
        OrganiserTest::SetUp();
    }
    void Restart()
    {
        // The old window has to go before the new one is created. The registry is not prepared
        // again here, so the new start reads what the last exit wrote.
        OrganiserTest::TearDown();
        Start();
    }
    // The real end: WM_CLOSE with no book open posts WM_DESTROY.
    void CloseProgram()
    {
        SendMessageA(Main().window, WM_CLOSE, 0, 0);
        // WM_DESTROY is only posted, so the end of the program, and the writing of the settings,
        // waits for this pump.
        PumpMessages();
    }
    void ExpectDefaults(const char* what)
    {
        HDC dc = GetDC(Editor().textBox);
        // Nine points in pixels at the screen's resolution, negative because lfHeight then means
        // the character height: at 96 dots per inch, 9 * 96 / 72 gives -12.
        LONG height = -MulDiv(9, GetDeviceCaps(dc, LOGPIXELSY), 72);
        ReleaseDC(Editor().textBox, dc);
        EXPECT_STREQ(Settings().font.lfFaceName, "Courier New") << what;
        EXPECT_EQ(Settings().font.lfHeight, height) << what;
        EXPECT_EQ(Settings().font.lfWidth, 0) << what;
        EXPECT_EQ(Settings().font.lfWeight, 400) << what;
        EXPECT_EQ(Settings().font.lfItalic, 0) << what;
        EXPECT_EQ(Settings().font.lfCharSet, 1) << what;
        EXPECT_EQ(Settings().colorScheme, 151) << what;
        EXPECT_EQ(Settings().xDivider, 200) << what;
    }
    // The divider is a parameter because the cases at its limits change only that value and expect
    // the rest of the set as stored.
    void ExpectStoredSet(const char* what, int divider)
    {
        EXPECT_STREQ(Settings().font.lfFaceName, "Lucida Console") << what;
        EXPECT_EQ(Settings().font.lfHeight, -20) << what;
        EXPECT_EQ(Settings().font.lfWidth, 3) << what;
        EXPECT_EQ(Settings().font.lfWeight, 700) << what;
        EXPECT_EQ(Settings().font.lfItalic, 1) << what;
        EXPECT_EQ(Settings().font.lfCharSet, 0) << what;
        EXPECT_EQ(Settings().colorScheme, 154) << what;
        EXPECT_EQ(Settings().xDivider, divider) << what;
    }
};

TEST_F(SettingsTest, FirstRunTakesTheDefaultsAndCreatesTheKeyAtExit)
{
    DeleteSettingsKey();
    Start();
    ExpectDefaults("first run");
    EXPECT_EQ(StoredSetting("lfFaceName"), "<missing>") << "nothing is written before the end";
    // The height is worked out before CloseProgram, because the text box it is measured on goes
    // with the window.
    HDC dc = GetDC(Editor().textBox);
    std::string height = std::to_string(-MulDiv(9, GetDeviceCaps(dc, LOGPIXELSY), 72));
    ReleaseDC(Editor().textBox, dc);
    CloseProgram();
    const char* expected[][2] = {{"lfHeight", height.c_str()}, {"lfWidth", "0"},
                                 {"lfWeight", "400"},          {"lfItalic", "0"},
                                 {"lfCharSet", "1"},           {"lfFaceName", "Courier New"},
                                 {"ColorScheme", "151"},       {"xDivider", "200"}};
    for (const auto& value : expected)
        EXPECT_EQ(StoredSetting(value[0]), value[1]) << value[0];
}

TEST_F(SettingsTest, StoredSettingsComeBackAndChangesAreWrittenAtExit)
{
    SettingValues stored = StoredSet();
    stored["lfHeight"] = "-13";
    // Text that is no number does not drop the set: the width becomes 0, which is an accepted
    // width, and the other values are still taken.
    stored["lfWidth"] = "narrow"; // not a number: 0
    StoreSettings(stored);
    Start();
    EXPECT_EQ(Settings().font.lfHeight, -13);
    EXPECT_EQ(Settings().font.lfWidth, 0);
    EXPECT_STREQ(Settings().font.lfFaceName, "Lucida Console");
    EXPECT_EQ(Settings().colorScheme, 154);
    EXPECT_EQ(Settings().xDivider, 300);

    Settings().colorScheme = CMD_SCHEME_LIGHT_BLUE_ON_BROWN;
    // The exit writes 20 as it stands, but the next start accepts a divider only from 25 up, so
    // that start falls back to the defaults for all eight values.
    Settings().xDivider = 20; // as a splitter drag far to the left leaves it
    CloseProgram();
    EXPECT_EQ(StoredSetting("ColorScheme"), "153");
    EXPECT_EQ(StoredSetting("xDivider"), "20");
    EXPECT_EQ(StoredSetting("lfHeight"), "-13");
    // The exit writes the value in use, so "narrow" has been replaced by the 0 it was read as.
    EXPECT_EQ(StoredSetting("lfWidth"), "0");

    Restart();
    ExpectDefaults("a divider of 20 written at exit");
}

// One value changed in an otherwise good set, and whether the next start still takes the set.
struct StoredCase {
    const char* what;
    const char* name;
    std::string text; // "<missing>" removes the value
    bool accepted;
};

// The table uses kScreenWidth, which is declared above it and so is initialised first. On a screen
// 1920 wide, dividers from 25 to 1895 are taken and 1896 is refused. A face name has room for 31
// characters and its terminator. A colour scheme of 999 is taken because its range does not count
// here.
const StoredCase kStoredCases[] = {
    {"divider 24", "xDivider", "24", false},
    {"divider 25", "xDivider", "25", true},
    {"divider screen width - 25", "xDivider", std::to_string(kScreenWidth - 25), true},
    {"divider screen width - 24", "xDivider", std::to_string(kScreenWidth - 24), false},
    {"face name of 31 characters", "lfFaceName", std::string(31, 'F'), true},
    {"face name of 32 characters", "lfFaceName", std::string(32, 'F'), false},
    {"empty face name", "lfFaceName", "", false},
    {"value longer than 260 bytes", "lfFaceName", std::string(300, 'F'), false},
    {"missing value", "lfCharSet", "<missing>", false},
    {"colour scheme out of range", "ColorScheme", "999", true},
    {"font height of a million pixels", "lfHeight", "-1000000", false},
    {"font height of 1000 pixels", "lfHeight", "-1000", true},
    {"font width of a million pixels", "lfWidth", "1000000", false},
    {"font weight 5000", "lfWeight", "5000", false},
    {"italic 256", "lfItalic", "256", false},
    {"character set -1", "lfCharSet", "-1", false},
};

TEST_F(SettingsTest, OneBadValueDropsEveryStoredSetting)
{
    for (const StoredCase& c : kStoredCases) {
        SettingValues stored = StoredSet();
        if (c.text == "<missing>")
            stored.erase(c.name);
        else
            stored[c.name] = c.text;
        StoreSettings(stored);
        Start();
        if (!c.accepted) {
            ExpectDefaults(c.what);
        } else if (std::string(c.name) == "xDivider") {
            ExpectStoredSet(c.what, atoi(c.text.c_str()));
        } else {
            // Two untouched values are enough to show that the set was taken: the defaults would
            // give 400 and 200.
            EXPECT_EQ(Settings().font.lfWeight, 700) << c.what;
            EXPECT_EQ(Settings().xDivider, 300) << c.what;
        }
        if (c.accepted && std::string(c.name) == "lfFaceName") {
            EXPECT_EQ(Settings().font.lfFaceName, c.text) << c.what;
        }
        if (c.accepted && std::string(c.name) == "ColorScheme") {
            EXPECT_EQ(Settings().colorScheme, 999) << c.what;
        }
        // Ends this pass's window before the next case prepares the registry. The framework calls
        // TearDown once more after the test, so it has to bear a second call.
        OrganiserTest::TearDown();
    }
}

// Writes a size that is not in the list into the Font dialog's size box, then OK.
std::function<void(HWND)> TypeFontSize(const std::string& points)
{
    // The text is captured by copy, because the handler runs later, when the caller's temporary
    // string is gone.
    return [points](HWND dialog) {
        const int sizeBox = 0x472;                                         // cmb3
        SendDlgItemMessageA(dialog, sizeBox, CB_SETCURSEL, (WPARAM)-1, 0); // no listed size
        SetDlgItemTextA(dialog, sizeBox, points.c_str());
        PressButton(dialog, IDOK);
    };
}

// The Font dialog takes no size whose height the next start would refuse:
// the largest it takes is kept at exit and comes back; one point more is
// refused by the dialog itself and changes nothing.
TEST_F(SettingsTest, TheFontDialogTakesOnlySizesTheNextStartAccepts)
{
    DeleteSettingsKey();
    Start();
    HDC dc = GetDC(Editor().textBox);
    int dotsPerInch = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(Editor().textBox, dc);
    // The division rounds down, so this is the last whole point size within the limit. With a
    // limit of 1000 pixels and 96 dots per inch it would be 750, and 751 would already need 1001
    // pixels.
    int largest = FONT_PIXEL_LIMIT * 72 / dotsPerInch;
    FontSettingsRecord before = Settings().font;
    {
        DialogAnswerer answerer;
        answerer.Handle(TypeFontSize(std::to_string(largest + 1)));
        answerer.Handle([](HWND refusal) {
            // The refusal's owner is the Font dialog. Its cancel is posted, so it is handled only
            // after the refusal has closed; without it the Font dialog would stay open and the
            // command would not return.
            PostMessageA(GetWindow(refusal, GW_OWNER), WM_COMMAND, IDCANCEL, 0);
            PressButton(refusal, IDOK);
        });
        SendMessageA(Main().window, WM_COMMAND, CMD_FONT, 0);
        // The two windows are the Font dialog and its refusal.
        EXPECT_EQ(answerer.shown.size(), 2u) << "the dialog did not refuse the size";
        EXPECT_EQ(answerer.unanswered, 0);
        EXPECT_EQ(Settings().font.lfHeight, before.lfHeight);
    }
    {
        DialogAnswerer answerer;
        answerer.Handle(TypeFontSize(std::to_string(largest)));
        SendMessageA(Main().window, WM_COMMAND, CMD_FONT, 0);
        EXPECT_EQ(answerer.shown.size(), 1u);
    }
    LONG height = -MulDiv(largest, dotsPerInch, 72);
    EXPECT_EQ(Settings().font.lfHeight, height);
    // Heights are negative, so staying at or above the negative limit means that MulDiv's rounding
    // has not carried the size past it.
    EXPECT_GE(height, -FONT_PIXEL_LIMIT);
    CloseProgram();
    EXPECT_EQ(StoredSetting("lfHeight"), std::to_string(height));
    Restart();
    EXPECT_EQ(Settings().font.lfHeight, height) << "the next start dropped the font";
}

TEST_F(SettingsTest, AValueStoredWithoutTerminatorEndsWhereItsBytesEnd)
{
    StoreSettings(StoredSet());
    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_WRITE, &key), ERROR_SUCCESS);
    // The 11 bytes are the letters of "Lucida Sans" without the terminating zero, and the registry
    // stores just the bytes it is given. The reader has to end the string itself or it would run
    // on into whatever follows.
    RegSetValueExA(key, "lfFaceName", 0, REG_SZ, (const BYTE*)"Lucida Sans", 11);
    RegSetValueExA(key, "xDivider", 0, REG_SZ, (const BYTE*)"333", 3);
    RegCloseKey(key);
    Start();
    EXPECT_STREQ(Settings().font.lfFaceName, "Lucida Sans");
    EXPECT_EQ(Settings().xDivider, 333);
}

TEST_F(SettingsTest, ProgramFolderPathNamesAFileBesideTheProgram)
{
    Start();
    std::string folder = ProgramFolder();
    EXPECT_EQ(std::string(ProgramFolderPath("STARTUP.DAT")), folder + "\\STARTUP.DAT");
    EXPECT_EQ(std::string(ProgramFolderPath("QY-HELP.EXE")), folder + "\\QY-HELP.EXE");

    // 259 characters fit the 260-character buffer; one more and nothing is named.
    std::string fits(MAX_PATH - 1 - folder.size() - 1, 'n');
    // The length leaves room for the folder, the backslash and the terminator. With a folder of 20
    // characters the name has 238, and 20 + 1 + 238 makes 259.
    EXPECT_EQ(std::string(ProgramFolderPath(fits.c_str())), folder + "\\" + fits);
    std::string tooLong = fits + "n";
    // A path that does not fit comes back empty and not cut short, since a shortened path could
    // name a different file.
    EXPECT_EQ(ProgramFolderPath(tooLong.c_str()), "");
    // This name is longer than the buffer by itself, whatever the length of the folder.
    EXPECT_EQ(ProgramFolderPath(std::string(400, 'n').c_str()), "");
}

} // namespace
