// The user's settings under HKEY_CURRENT_USER, and the paths of the files
// that lie next to the program.
#include "settings/settings.h"

#include "platform/owners.h"
#include "resources/resource.h"

#include <cstring>

const SettingsValues DefaultSettings = {
    {0, 0, 400, 0, DEFAULT_CHARSET, "Courier New"},
    CMD_SCHEME_FIRST,
    200,
};

static SettingsValues* Attached;

SettingsValues& Settings(void)
{
    return *Attached;
}

void AttachSettings(SettingsValues* settings)
{
    Attached = settings;
}

bool LoadSettings(SettingsValues* values)
{
    RegistryKey key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY, 0, KEY_QUERY_VALUE, key.Receive()) !=
        ERROR_SUCCESS)
        return false;
    // One byte more than a read may fill, so a value stored without its
    // terminator still ends inside the buffer.
    char texts[SETTING_COUNT][SETTING_TEXT_SIZE + 1];
    const char* textOf[SETTING_COUNT];
    for (int index = 0; index < SETTING_COUNT; ++index) {
        DWORD size = SETTING_TEXT_SIZE;
        if (RegQueryValueExA(key.Get(), SettingNames[index], nullptr, nullptr, (BYTE*)texts[index],
                             &size) != ERROR_SUCCESS)
            return false;
        texts[index][size] = 0;
        textOf[index] = texts[index];
    }
    key.Close();

    return CheckStoredSettings(textOf, GetSystemMetrics(SM_CXSCREEN), values);
}

bool LoadFlagSetting(const char* name)
{
    RegistryKey key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY, 0, KEY_QUERY_VALUE, key.Receive()) !=
        ERROR_SUCCESS)
        return false;
    char text[SETTING_TEXT_SIZE + 1] = "";
    DWORD size = SETTING_TEXT_SIZE;
    if (RegQueryValueExA(key.Get(), name, nullptr, nullptr, (BYTE*)text, &size) != ERROR_SUCCESS)
        return false;
    text[size] = 0;
    return strcmp(text, "1") == 0;
}

static bool OpenForWriting(RegistryKey* key)
{
    return RegCreateKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY, 0, nullptr, REG_OPTION_NON_VOLATILE,
                           KEY_WRITE, nullptr, key->Receive(), nullptr) == ERROR_SUCCESS;
}

static void WriteFlag(const RegistryKey& key, const char* name, bool on)
{
    RegSetValueExA(key.Get(), name, 0, REG_SZ, (const BYTE*)(on ? "1" : "0"), 2);
}

void SaveFlagSetting(const char* name, bool on)
{
    RegistryKey key;
    if (OpenForWriting(&key))
        WriteFlag(key, name, on);
}

void SaveSettings(const SettingsValues& values, bool wordWrap)
{
    RegistryKey key;
    if (!OpenForWriting(&key))
        return;
    char texts[SETTING_COUNT][SETTING_TEXT_SIZE];
    FormatSettings(values, texts);
    for (int index = 0; index < SETTING_COUNT; ++index)
        RegSetValueExA(key.Get(), SettingNames[index], 0, REG_SZ, (const BYTE*)texts[index],
                       (DWORD)strlen(texts[index]) + 1);
    WriteFlag(key, WORD_WRAP_SETTING, wordWrap);
}

// The file's full path in the program's folder. A path that would not fit
// in MAX_PATH comes back empty, so that nothing is opened, written or
// started under a cut-off name.
std::string ProgramFolderPath(const char* fileName)
{
    char modulePath[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, modulePath, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return std::string();
    char* lastBackslash = strrchr(modulePath, '\\');
    if (lastBackslash)
        *lastBackslash = 0;
    std::string path = modulePath;
    if (path.empty() || path.back() != '\\')
        path += '\\';
    path += fileName;
    return path.size() < MAX_PATH ? path : std::string();
}
