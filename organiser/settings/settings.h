// The user's settings: the text box font, the colour scheme and the
// splitter's place, read from the registry when the main window is made and
// written back when it goes; and the paths of the files beside the program.
#pragma once

#include "platform/platform.h"
#include "settings/settingscheck.h"

#include <string>

#define SETTINGS_KEY "Software\\Vaskor\\Quillory 1.0"
#define WORD_WRAP_SETTING "WordWrap" // "1" or "0", a value of its own beside the eight
// "1" or "0": the last Save to file chose UTF-8, written as the user chooses.
#define SAVE_UTF8_SETTING "SaveToFileUtf8"

// Earlier versions of the books, read when a save keeps one: "0" in
// KeepVersions turns them off; VersionsCapMB, a whole number of megabytes,
// caps what each book's versions may take (else the smaller of ten times
// the book and 1 GB).
#define VERSIONS_SETTING "KeepVersions"
#define VERSIONS_CAP_SETTING "VersionsCapMB"
struct VersionSettings {
    bool on = true;
    unsigned long long capBytes = 0; // 0: the default cap
};
VersionSettings LoadVersionSettings(void);

// What a start without usable stored settings begins with; the font's height
// is given in points (kDefaultFontPoints) and becomes pixels of the text box.
extern const SettingsValues DefaultSettings;
constexpr int kDefaultFontPoints = 9;

// The settings of the main window, which owns them and attaches them while
// it exists.
SettingsValues& Settings(void);
void AttachSettings(SettingsValues* settings);

// Reads every value before judging any of them: one missing value, or any
// value that fails the check, and false comes back with values untouched.
bool LoadSettings(SettingsValues* values);
// A value of its own beside the eight, such as word wrap: on only when it
// holds "1", and outside the all-or-nothing eight, so a missing value takes
// none of them with it.
bool LoadFlagSetting(const char* name);
// Written at once; failures are silent.
void SaveFlagSetting(const char* name, bool on);
// Failures are silent: the next start then falls back to the defaults.
void SaveSettings(const SettingsValues& values, bool wordWrap);
// The file's path beside the program; empty when it would not fit in MAX_PATH.
std::string ProgramFolderPath(const char* fileName);
