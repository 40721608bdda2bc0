// The recent books: the books last opened or saved, listed in the "&Books"
// menu above its last item and kept in the registry as values of their own
// ("RecentBook1" the most recent), written each time the list changes.
#include "quillory.h"

#include "shell/owners.h"
#include "shell/recentlist.h"

#include <stdio.h>
#include <string.h>

static RecentList Recent;

static_assert(CMD_RECENT_LAST - CMD_RECENT_FIRST + 1 == RECENT_COUNT, "one command per entry");

static void RecentValueName(char name[32], int index)
{
    snprintf(name, 32, "RecentBook%d", index + 1);
}

static void StoreRecentBooks(void)
{
    RegistryKey key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY, 0, NULL, REG_OPTION_NON_VOLATILE,
                        KEY_WRITE, NULL, key.Receive(), NULL) != ERROR_SUCCESS)
        return;
    char name[32];
    for (int index = 0; index < RECENT_COUNT; ++index) {
        RecentValueName(name, index);
        const char* path = Recent.paths[index];
        if (index < Recent.count)
            RegSetValueExA(key.Get(), name, 0, REG_SZ, (const BYTE*)path, (DWORD)strlen(path) + 1);
        else
            RegDeleteValueA(key.Get(), name);
    }
}

// The entries and the separator after them go, and the list's are put in.
static void ShowRecentBooks(void)
{
    HMENU books = GetSubMenu(GetMenu(MainWindow), MENU_POS_BOOKS);
    if (!books)
        return;
    for (UINT command = CMD_RECENT_FIRST; command <= CMD_RECENT_LAST; ++command)
        DeleteMenu(books, command, MF_BYCOMMAND);
    if (GetMenuState(books, MENU_POS_RECENT, MF_BYPOSITION) & MF_SEPARATOR)
        DeleteMenu(books, MENU_POS_RECENT, MF_BYPOSITION);
    if (Recent.count == 0)
        return;
    char text[RECENT_ITEM_SIZE];
    for (int index = 0; index < Recent.count; ++index) {
        FormatRecentItem(text, index, Recent.paths[index]);
        InsertMenuA(books, MENU_POS_RECENT + index, MF_BYPOSITION | MF_STRING,
                    CMD_RECENT_FIRST + index, text);
    }
    InsertMenuA(books, MENU_POS_RECENT + Recent.count, MF_BYPOSITION | MF_SEPARATOR, 0, NULL);
}

// Values that are missing, empty or too long are passed over.
void LoadRecentBooks(void)
{
    Recent.count = 0;
    RegistryKey key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY, 0, KEY_QUERY_VALUE, key.Receive()) ==
        ERROR_SUCCESS) {
        char name[32];
        for (int index = 0; index < RECENT_COUNT; ++index) {
            RecentValueName(name, index);
            char* path = Recent.paths[Recent.count];
            DWORD size = RECENT_PATH_SIZE - 1;
            if (RegQueryValueExA(key.Get(), name, NULL, NULL, (BYTE*)path, &size) !=
                    ERROR_SUCCESS ||
                size == 0)
                continue;
            path[size] = 0;
            if (path[0])
                Recent.count++;
        }
    }
    ShowRecentBooks();
}

void RememberRecentBook(const char* path)
{
    RememberRecent(&Recent, path, SamePathText);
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
    if (index < 0 || index >= Recent.count)
        return 0;
    char path[RECENT_PATH_SIZE];
    lstrcpynA(path, Recent.paths[index], RECENT_PATH_SIZE);
    switch (OpenBookFile(window, path)) {
    case BookOpened:
        RememberRecentBook(path);
        break;
    case BookNotOpened:
        if (FileIsMissing(path)) {
            ForgetRecent(&Recent, index);
            StoreRecentBooks();
            ShowRecentBooks();
        }
        break;
    case BookAlreadyOpen:
        break;
    }
    return 0;
}

// Back to the state at start, for a new main window in the same process.
void ResetRecentBooksState(void)
{
    Recent = RecentList{};
}
