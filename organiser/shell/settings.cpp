// The user's settings under HKEY_CURRENT_USER, and the paths of the files
// that lie next to the program.
#include "quillory.h"

#include "shell/owners.h"
#include "shell/settingscheck.h"

#include <cstring>

FontSettingsRecord FontSettings;
int ColorScheme;
int xDivider;
int stagedColorScheme, stagedDivider;
bool WordWrap;

static char programFilePath[MAX_PATH];

// Reads every value before judging any of them: one missing value, or any
// value that fails the check, and the caller falls back to every default.
bool LoadSettings(void)
{
    RegistryKey key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY, 0, KEY_QUERY_VALUE, key.Receive()) !=
        ERROR_SUCCESS)
        return false;
    // One byte more than a read may fill, so a value stored without its
    // terminator still ends inside the buffer.
    static char texts[SETTING_COUNT][SETTING_TEXT_SIZE + 1];
    const char* textOf[SETTING_COUNT];
    for (int index = 0; index < SETTING_COUNT; ++index) {
        DWORD size = SETTING_TEXT_SIZE;
        if (RegQueryValueExA(key.Get(), SettingNames[index], NULL, NULL, (BYTE*)texts[index],
                             &size) != ERROR_SUCCESS)
            return false;
        texts[index][size] = 0;
        textOf[index] = texts[index];
    }
    key.Close();

    SettingsValues values;
    if (!CheckStoredSettings(textOf, GetSystemMetrics(SM_CXSCREEN), &values))
        return false;
    FontSettings = values.font;
    stagedColorScheme = values.colorScheme;
    stagedDivider = values.xDivider;
    return true;
}

bool LoadWordWrap(void)
{
    RegistryKey key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY, 0, KEY_QUERY_VALUE, key.Receive()) !=
        ERROR_SUCCESS)
        return false;
    char text[SETTING_TEXT_SIZE + 1] = "";
    DWORD size = SETTING_TEXT_SIZE;
    if (RegQueryValueExA(key.Get(), WORD_WRAP_SETTING, NULL, NULL, (BYTE*)text, &size) !=
        ERROR_SUCCESS)
        return false;
    text[size] = 0;
    return strcmp(text, "1") == 0;
}

// Failures are silent: the next start then falls back to the defaults.
void SaveSettings(void)
{
    RegistryKey key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY, 0, NULL, REG_OPTION_NON_VOLATILE,
                        KEY_WRITE, NULL, key.Receive(), NULL) != ERROR_SUCCESS)
        return;
    SettingsValues values;
    values.font = FontSettings;
    values.colorScheme = ColorScheme;
    values.xDivider = xDivider;
    static char texts[SETTING_COUNT][SETTING_TEXT_SIZE];
    FormatSettings(values, texts);
    for (int index = 0; index < SETTING_COUNT; ++index)
        RegSetValueExA(key.Get(), SettingNames[index], 0, REG_SZ, (const BYTE*)texts[index],
                       (DWORD)strlen(texts[index]) + 1);
    const char* wrap = WordWrap ? "1" : "0";
    RegSetValueExA(key.Get(), WORD_WRAP_SETTING, 0, REG_SZ, (const BYTE*)wrap, 2);
}

// The file's full path in the program's folder, in one buffer that every call
// overwrites. A path that would not fit comes back empty, so that nothing is
// opened, written or started under a cut-off name.
const char* ProgramFolderPath(const char* fileName)
{
    char modulePath[MAX_PATH];
    DWORD length = GetModuleFileNameA(AppInstance, modulePath, MAX_PATH);
    programFilePath[0] = 0;
    if (length == 0 || length >= MAX_PATH)
        return programFilePath;
    char* lastBackslash = strrchr(modulePath, '\\');
    if (lastBackslash)
        *lastBackslash = 0;
    size_t folderLength = strlen(modulePath);
    bool needsBackslash = folderLength == 0 || modulePath[folderLength - 1] != '\\';
    if (folderLength + needsBackslash + strlen(fileName) >= MAX_PATH)
        return programFilePath;
    strcpy(programFilePath, modulePath);
    if (needsBackslash)
        strcat(programFilePath, "\\");
    strcat(programFilePath, fileName);
    return programFilePath;
}

// Back to the state at start, for a new main window in the same process.
void ResetSettingsState(void)
{
    FontSettings = FontSettingsRecord{};
    ColorScheme = xDivider = 0;
    stagedColorScheme = stagedDivider = 0;
    WordWrap = false;
    programFilePath[0] = 0;
}
