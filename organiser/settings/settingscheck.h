// The stored settings as texts: their value names, the judgement of what was
// read back and the texts written at exit. Platform-free.
#pragma once

#include <cstddef>
#include <cstdint>

// The eight registry values, in the order they are read and written.
enum SettingIndex {
    SETTING_HEIGHT,
    SETTING_WIDTH,
    SETTING_WEIGHT,
    SETTING_ITALIC,
    SETTING_CHARSET,
    SETTING_FACE_NAME,
    SETTING_COLOR_SCHEME,
    SETTING_DIVIDER,
    SETTING_COUNT
};
extern const char* const SettingNames[SETTING_COUNT]; // "lfHeight" .. "xDivider"

#define SETTING_TEXT_SIZE 260 // the read buffer of one value
#define FACE_NAME_SIZE 32     // at most 31 characters and a terminator
#define DIVIDER_MARGIN 25     // the divider keeps this far from both screen edges
// Far beyond the sizes the font dialog lists (72 points is 96 pixels at 96
// dots per inch), yet a line of text still fits on a screen.
#define FONT_PIXEL_LIMIT 1000

// The text box font as the settings keep it; the byte fields of the font are
// held as 32-bit values.
struct FontSettingsRecord {
    int32_t lfHeight;
    int32_t lfWidth;
    int32_t lfWeight;
    int32_t lfItalic;
    int32_t lfCharSet;
    char lfFaceName[FACE_NAME_SIZE];
};

struct SettingsValues {
    FontSettingsRecord font;
    int32_t colorScheme;
    int32_t xDivider;
};

// Numbers read as atoi reads them (a text that is not a number is 0). True
// when the face name has 1 to 31 characters, the divider lies within
// DIVIDER_MARGIN of neither screen edge and the font's numbers are ones a
// font can have (height and width within FONT_PIXEL_LIMIT, weight 0 to 1000,
// italic and character set a byte); values is filled only then.
bool CheckStoredSettings(const char* const texts[SETTING_COUNT], int screenWidth,
                         SettingsValues* values);

// The texts written at exit: decimal numbers and the face name itself.
void FormatSettings(const SettingsValues& values, char texts[SETTING_COUNT][SETTING_TEXT_SIZE]);
