// The organiser's settings key in the registry, prepared and read back by the
// tests.
#include "harness.h"

// Stores, reads and deletes string values under one key of the current user, which the functions
// here share.
const char kSettingsKey[] = "Software\\Vaskor\\Quillory 1.0";

void DeleteSettingsKey()
{
    RegDeleteKeyA(HKEY_CURRENT_USER, kSettingsKey);
}

void StoreSettings(const SettingValues& values)
{
    // Starting from no key keeps values of an earlier test from showing through.
    DeleteSettingsKey();
    HKEY key;
    ASSERT_EQ(
        RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, NULL, 0, KEY_WRITE, NULL, &key, NULL),
        ERROR_SUCCESS);
    // The size of a REG_SZ value counts its closing zero: "abc" is stored as 4 bytes.
    for (const auto& value : values)
        RegSetValueExA(key, value.first.c_str(), 0, REG_SZ, (const BYTE*)value.second.c_str(),
                       (DWORD)value.second.size() + 1);
    RegCloseKey(key);
}

// The mark "<missing>" tells an absent key or value from one stored as an empty string.
std::string StoredSetting(const char* name)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return "<missing>";
    char text[300] = "";
    DWORD size = sizeof text, type = 0;
    LONG result = RegQueryValueExA(key, name, NULL, &type, (BYTE*)text, &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS)
        return "<missing>";
    EXPECT_EQ(type, (DWORD)REG_SZ) << name;
    // Holds only if the value was stored with exactly one closing zero and none inside.
    EXPECT_EQ(size, strlen(text) + 1) << name;
    return text;
}

bool SettingsKeyExists()
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}
