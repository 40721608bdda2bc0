// The stored settings are taken all together or not at all: the divider must
// keep 25 pixels from both screen edges, the face name must have 1 to 31
// characters, the font's numbers must be ones a font can have, and numbers
// read as atoi reads them.
#include "settings/settingscheck.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// With this width the divider may lie from 25 to 775, both included; the table takes its
// right-hand edge cases from here.
const int kScreenWidth = 800;

// The texts a first run leaves behind, one of them changed per case.
struct StoredTexts {
    // The places follow SettingIndex: height, width, weight, italic, character set, face name,
    // colour scheme, divider. Moving a text without the enum would feed it to another setting.
    std::string text[SETTING_COUNT] = {"-12", "0", "400", "0", "1", "Courier New", "151", "200"};
    const char* pointers[SETTING_COUNT];
    const char* const* Get()
    {
        // The pointers are taken anew at each call, since giving a string a new value can move its
        // characters. They hold until a text is changed again or the object goes away.
        for (int index = 0; index < SETTING_COUNT; ++index)
            pointers[index] = text[index].c_str();
        return pointers;
    }
};

struct AcceptCase {
    const char* what;
    SettingIndex changed;
    std::string stored;
    bool accepted;
};

// Texts that are not numbers read as 0, and the range of the setting then decides: "wide" and an
// empty text are refused as a divider because 0 is below 25, while "tall" passes as a height
// because 0 is allowed there. Italic and character set end at 255, as both are single bytes in a
// Windows LOGFONT.
const AcceptCase kAcceptCases[] = {
    {"divider 24", SETTING_DIVIDER, "24", false},
    {"divider 25", SETTING_DIVIDER, "25", true},
    {"divider width - 25", SETTING_DIVIDER, std::to_string(kScreenWidth - 25), true},
    {"divider width - 24", SETTING_DIVIDER, std::to_string(kScreenWidth - 24), false},
    {"divider not a number", SETTING_DIVIDER, "wide", false},
    {"divider empty", SETTING_DIVIDER, "", false},
    {"face name of 31 characters", SETTING_FACE_NAME, std::string(31, 'F'), true},
    {"face name of 32 characters", SETTING_FACE_NAME, std::string(32, 'F'), false},
    {"face name of 1 character", SETTING_FACE_NAME, "F", true},
    {"face name empty", SETTING_FACE_NAME, "", false},
    {"colour scheme out of range", SETTING_COLOR_SCHEME, "999", true},
    {"height not a number", SETTING_HEIGHT, "tall", true},
    {"height of a million pixels", SETTING_HEIGHT, "-1000000", false},
    {"height of a million pixels, positive", SETTING_HEIGHT, "1000000", false},
    {"height -1000", SETTING_HEIGHT, "-1000", true},
    {"height -1001", SETTING_HEIGHT, "-1001", false},
    {"height 1000", SETTING_HEIGHT, "1000", true},
    {"height 1001", SETTING_HEIGHT, "1001", false},
    {"width 1000", SETTING_WIDTH, "1000", true},
    {"width 1001", SETTING_WIDTH, "1001", false},
    {"width -1", SETTING_WIDTH, "-1", false},
    {"weight 1000", SETTING_WEIGHT, "1000", true},
    {"weight 1001", SETTING_WEIGHT, "1001", false},
    {"weight -1", SETTING_WEIGHT, "-1", false},
    {"italic 255", SETTING_ITALIC, "255", true},
    {"italic 256", SETTING_ITALIC, "256", false},
    {"italic -1", SETTING_ITALIC, "-1", false},
    {"character set 255", SETTING_CHARSET, "255", true},
    {"character set 256", SETTING_CHARSET, "256", false},
    {"character set -1", SETTING_CHARSET, "-1", false},
};

TEST(CheckStoredSettings, AcceptsOrRefusesTheWholeSet)
{
    for (const AcceptCase& c : kAcceptCases) {
        // Built anew for each case, so that a change made for one case does not reach the next.
        StoredTexts texts;
        texts.text[c.changed] = c.stored;
        SettingsValues values{};
        EXPECT_EQ(CheckStoredSettings(texts.Get(), kScreenWidth, &values), c.accepted) << c.what;
    }
}

// The stored texts differ from the defaults of StoredTexts and from the zeros in values, so a
// field that is skipped or filled from another setting shows up.
TEST(CheckStoredSettings, ReadsEveryValue)
{
    StoredTexts texts;
    texts.text[SETTING_HEIGHT] = "-13";
    texts.text[SETTING_WEIGHT] = "700";
    texts.text[SETTING_ITALIC] = "1";
    texts.text[SETTING_CHARSET] = "238";
    texts.text[SETTING_WIDTH] = "7";
    texts.text[SETTING_FACE_NAME] = "Lucida Console";
    texts.text[SETTING_COLOR_SCHEME] = "152";
    texts.text[SETTING_DIVIDER] = "300";
    SettingsValues values{};
    ASSERT_TRUE(CheckStoredSettings(texts.Get(), kScreenWidth, &values));
    EXPECT_EQ(values.font.lfHeight, -13);
    EXPECT_EQ(values.font.lfWidth, 7);
    EXPECT_EQ(values.font.lfWeight, 700);
    EXPECT_EQ(values.font.lfItalic, 1);
    EXPECT_EQ(values.font.lfCharSet, 238);
    EXPECT_STREQ(values.font.lfFaceName, "Lucida Console");
    EXPECT_EQ(values.colorScheme, 152);
    EXPECT_EQ(values.xDivider, 300);
}

struct NumberCase {
    const char* stored;
    int32_t read;
};

// The height is used for these because it allows 0 and both signs, so the number read can be seen
// in the result. Leading blanks are skipped and reading stops at the first character that is no
// digit: "12px" gives 12.
const NumberCase kNumberCases[] = {
    {"-13", -13}, {"tall", 0}, {"", 0}, {"  42", 42}, {"12px", 12}, {"+5", 5},
};

TEST(CheckStoredSettings, NumbersReadAsAtoiReadsThem)
{
    for (const NumberCase& c : kNumberCases) {
        StoredTexts texts;
        texts.text[SETTING_HEIGHT] = c.stored;
        SettingsValues values{};
        ASSERT_TRUE(CheckStoredSettings(texts.Get(), kScreenWidth, &values)) << c.stored;
        EXPECT_EQ(values.font.lfHeight, c.read) << c.stored;
    }
}

TEST(CheckStoredSettings, RefusalLeavesTheValuesAlone)
{
    StoredTexts texts;
    texts.text[SETTING_DIVIDER] = "24";
    SettingsValues values{};
    // A mark that the stored texts do not contain. Their height "-12" is acceptable, so a check
    // that wrote the height before it came to the bad divider would leave -12 here.
    values.font.lfHeight = 99;
    EXPECT_FALSE(CheckStoredSettings(texts.Get(), kScreenWidth, &values));
    EXPECT_EQ(values.font.lfHeight, 99);
}

TEST(FormatSettings, WritesWhatTheCheckReadsBack)
{
    // The numbers are written as they stand, without a range check: the divider 20 comes out as
    // "20", although CheckStoredSettings takes none below 25. A text written here is therefore not
    // by that alone one the check accepts.
    SettingsValues values{{-13, 0, 700, 1, 238, "Courier New"}, 152, 20};
    char texts[SETTING_COUNT][SETTING_TEXT_SIZE];
    FormatSettings(values, texts);
    const char* expected[SETTING_COUNT] = {"-13", "0",           "700", "1",
                                           "238", "Courier New", "152", "20"};
    for (int index = 0; index < SETTING_COUNT; ++index)
        EXPECT_STREQ(texts[index], expected[index]) << SettingNames[index];
}

TEST(FormatSettings, FaceNameWithoutTerminatorIsCutAt31)
{
    SettingsValues values{};
    // Fills the last character as well, so the name has no closing zero and reading it as an
    // ordinary C string would run past the array. The output must stop at 31 characters, leaving
    // the last place for the zero.
    memset(values.font.lfFaceName, 'F', sizeof values.font.lfFaceName);
    char texts[SETTING_COUNT][SETTING_TEXT_SIZE];
    FormatSettings(values, texts);
    EXPECT_EQ(std::string(texts[SETTING_FACE_NAME]), std::string(31, 'F'));
}

// Spells the names out in order because names, texts and SettingIndex are matched by position
// alone. If one is moved, the values would be paired with the wrong names.
TEST(SettingNames, InTheOrderTheyAreStored)
{
    const char* expected[SETTING_COUNT] = {"lfHeight",  "lfWidth",    "lfWeight",    "lfItalic",
                                           "lfCharSet", "lfFaceName", "ColorScheme", "xDivider"};
    for (int index = 0; index < SETTING_COUNT; ++index)
        EXPECT_STREQ(SettingNames[index], expected[index]);
}

} // namespace
