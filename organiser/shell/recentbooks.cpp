// The recent books: the books last opened or saved, listed in the "&Books"
// menu above its last item and kept in the registry as values of their own
// ("RecentBook1" the most recent), written each time the list changes.
#include "books/books.h"
#include "platform/owners.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "shell/shell.h"

#include "shell/recentlist.h"

#include <stdio.h>
#include <string.h>

static_assert(CMD_RECENT_LAST - CMD_RECENT_FIRST + 1 == RECENT_COUNT, "one command per entry");

static void RecentValueName(char name[32], int index)
{
    snprintf(name, 32, "RecentBook%d", index + 1);
}

static void StoreRecentBooks(void)
{
    RegistryKey key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_WRITE, nullptr, key.Receive(), nullptr) != ERROR_SUCCESS)
        return;
    char name[32];
    for (int index = 0; index < RECENT_COUNT; ++index) {
        RecentValueName(name, index);
        const char* path = Main().recentBooks.paths[index];
        if (index < Main().recentBooks.count)
            RegSetValueExA(key.Get(), name, 0, REG_SZ, (const BYTE*)path, (DWORD)strlen(path) + 1);
        else
            RegDeleteValueA(key.Get(), name);
    }
}

// The entries and the separator after them go, and the list's are put in.
static void ShowRecentBooks(void)
{
    HMENU books = GetSubMenu(GetMenu(Main().window), MENU_POS_BOOKS);
    if (!books)
        return;
    for (UINT command = CMD_RECENT_FIRST; command <= CMD_RECENT_LAST; ++command)
        DeleteMenu(books, command, MF_BYCOMMAND);
    if (GetMenuState(books, MENU_POS_RECENT, MF_BYPOSITION) & MF_SEPARATOR)
        DeleteMenu(books, MENU_POS_RECENT, MF_BYPOSITION);
    if (Main().recentBooks.count == 0)
        return;
    char text[RECENT_ITEM_SIZE];
    for (int index = 0; index < Main().recentBooks.count; ++index) {
        FormatRecentItem(text, index, Main().recentBooks.paths[index]);
        InsertMenuA(books, MENU_POS_RECENT + index, MF_BYPOSITION | MF_STRING,
                    CMD_RECENT_FIRST + index, text);
    }
    InsertMenuA(books, MENU_POS_RECENT + Main().recentBooks.count, MF_BYPOSITION | MF_SEPARATOR, 0,
                nullptr);
}

// Values that are missing, empty or too long are passed over.
void LoadRecentBooks(void)
{
    Main().recentBooks.count = 0;
    RegistryKey key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY, 0, KEY_QUERY_VALUE, key.Receive()) ==
        ERROR_SUCCESS) {
        char name[32];
        for (int index = 0; index < RECENT_COUNT; ++index) {
            RecentValueName(name, index);
            char* path = Main().recentBooks.paths[Main().recentBooks.count];
            DWORD size = RECENT_PATH_SIZE - 1;
            if (RegQueryValueExA(key.Get(), name, nullptr, nullptr, (BYTE*)path, &size) !=
                    ERROR_SUCCESS ||
                size == 0)
                continue;
            path[size] = 0;
            if (path[0])
                Main().recentBooks.count++;
        }
    }
    ShowRecentBooks();
}

void RememberRecentBook(const char* path)
{
    RememberRecent(&Main().recentBooks, path, SamePathText);
    StoreRecentBooks();
    ShowRecentBooks();
}

static bool FileIsMissing(const char* path)
{
    if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES)
        return false;
    DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Opened as Open book opens a file; a file that is gone is dropped from the
// list after the loader has said it cannot be opened.
LRESULT OpenRecentBook(HWND window, WPARAM wParam, LPARAM)
{
    int index = (int)LOWORD(wParam) - CMD_RECENT_FIRST;
    if (index < 0 || index >= Main().recentBooks.count)
        return 0;
    char path[RECENT_PATH_SIZE];
    lstrcpynA(path, Main().recentBooks.paths[index], RECENT_PATH_SIZE);
    switch (OpenBookFile(window, path)) {
    case BookOpened:
        RememberRecentBook(path);
        break;
    case BookNotOpened:
        if (FileIsMissing(path)) {
            ForgetRecent(&Main().recentBooks, index);
            StoreRecentBooks();
            ShowRecentBooks();
        }
        break;
    case BookAlreadyOpen:
        break;
    }
    return 0;
}
