// The judgement of the stored settings: all eight values are taken, or none.
#include "settings/settingscheck.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Converts the settings between registry texts and typed values, in both directions. The name
// table, the texts and the numbers to be written are all indexed by SettingIndex, so their order
// must follow that enum.
const char* const SettingNames[SETTING_COUNT] = {"lfHeight",    "lfWidth",   "lfWeight",
                                                 "lfItalic",    "lfCharSet", "lfFaceName",
                                                 "ColorScheme", "xDivider"};

struct NumberRange {
    SettingIndex index;
    int lowest, highest;
};

static const NumberRange FontRanges[] = {
    {SETTING_HEIGHT, -FONT_PIXEL_LIMIT, FONT_PIXEL_LIMIT},
    {SETTING_WIDTH, 0, FONT_PIXEL_LIMIT},
    {SETTING_WEIGHT, 0, 1000},
    {SETTING_ITALIC, 0, 255},
    {SETTING_CHARSET, 0, 255},
};

bool CheckStoredSettings(const char* const texts[SETTING_COUNT], int screenWidth,
                         SettingsValues* values)
{
    size_t faceLength = strlen(texts[SETTING_FACE_NAME]);
    // A length of 32 is refused too, since the terminator needs the last byte; the memcpy below
    // relies on this.
    if (faceLength < 1 || faceLength >= FACE_NAME_SIZE)
        return false;
    int divider = atoi(texts[SETTING_DIVIDER]);
    // On a screen 1024 wide, 25 to 999 pass; a text that is not a number gives 0 and is refused.
    if (divider < DIVIDER_MARGIN || divider > screenWidth - DIVIDER_MARGIN)
        return false;
    // Zero lies inside all five ranges, so a weight of "abc" passes here and is stored as 0.
    for (const NumberRange& range : FontRanges) {
        int number = atoi(texts[range.index]);
        if (number < range.lowest || number > range.highest)
            return false;
    }

    values->font.lfHeight = atoi(texts[SETTING_HEIGHT]);
    values->font.lfWidth = atoi(texts[SETTING_WIDTH]);
    values->font.lfWeight = atoi(texts[SETTING_WEIGHT]);
    values->font.lfItalic = atoi(texts[SETTING_ITALIC]);
    values->font.lfCharSet = atoi(texts[SETTING_CHARSET]);
    memcpy(values->font.lfFaceName, texts[SETTING_FACE_NAME], faceLength + 1);
    values->colorScheme = atoi(texts[SETTING_COLOR_SCHEME]);
    values->xDivider = divider;
    return true;
}

void FormatSettings(const SettingsValues& values, char texts[SETTING_COUNT][SETTING_TEXT_SIZE])
{
    // The 0 holds the face name's place, so that the colour scheme and divider stay at their own
    // indexes.
    const int32_t numbers[SETTING_COUNT] = {
        values.font.lfHeight,  values.font.lfWidth,   values.font.lfWeight, values.font.lfItalic,
        values.font.lfCharSet, 0 /* the face name */, values.colorScheme,   values.xDivider};
    for (int index = 0; index < SETTING_COUNT; ++index) {
        // The precision stops the read after 31 characters, even if the array holds no terminator.
        if (index == SETTING_FACE_NAME)
            snprintf(texts[index], SETTING_TEXT_SIZE, "%.*s", FACE_NAME_SIZE - 1,
                     values.font.lfFaceName);
        else
            snprintf(texts[index], SETTING_TEXT_SIZE, "%ld", static_cast<long>(numbers[index]));
    }
}
