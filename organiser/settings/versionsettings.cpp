// The two values beside the settings that rule the earlier versions.
#include "settings/settings.h"

#include "platform/owners.h"

#include <stdlib.h>

// The value's text, false when it is missing or too long.
static bool ReadValue(HKEY key, const char* name, char text[SETTING_TEXT_SIZE + 1])
{
    DWORD size = SETTING_TEXT_SIZE;
    if (RegQueryValueExA(key, name, nullptr, nullptr, (BYTE*)text, &size) != ERROR_SUCCESS)
        return false;
    text[size] = 0;
    return true;
}

VersionSettings LoadVersionSettings(void)
{
    VersionSettings settings;
    RegistryKey key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY, 0, KEY_QUERY_VALUE, key.Receive()) !=
        ERROR_SUCCESS)
        return settings;
    char text[SETTING_TEXT_SIZE + 1];
    if (ReadValue(key.Get(), VERSIONS_SETTING, text))
        settings.on = strcmp(text, "0") != 0;
    if (ReadValue(key.Get(), VERSIONS_CAP_SETTING, text)) {
        char* end = nullptr;
        unsigned long megabytes = strtoul(text, &end, 10);
        // Only a plain positive number counts; anything else keeps the default.
        if (end != text && *end == 0 && text[0] != '-' && megabytes > 0 &&
            megabytes <= 1024ul * 1024)
            settings.capBytes = (unsigned long long)megabytes * 1024 * 1024;
    }
    return settings;
}
