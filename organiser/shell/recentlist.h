// The recent books of the "&Books" menu: up to eight paths, most recent
// first, each at most once, and the text of each menu item. Platform-free.
#pragma once

#include <cstddef>

#define RECENT_COUNT 8
#define RECENT_PATH_SIZE 260 // a path and its terminator

struct RecentList {
    char paths[RECENT_COUNT][RECENT_PATH_SIZE];
    int count;
};

// How two paths are compared: the same file written alike, letter case aside.
typedef bool (*SamePathTest)(const char* one, const char* other);

// The path goes first; an entry for the same path goes, and beyond eight the
// oldest. A path that does not fit is not kept.
void RememberRecent(RecentList* list, const char* path, SamePathTest same);
// Removes the entry at index (0 is the most recent); out of range, nothing.
void ForgetRecent(RecentList* list, int index);

// "&1 C:\Books\Travel.qy" for index 0: the number is the item's mnemonic, and
// each "&" of the path is doubled so that it shows as itself.
#define RECENT_ITEM_SIZE (4 + 2 * RECENT_PATH_SIZE)
void FormatRecentItem(char text[RECENT_ITEM_SIZE], int index, const char* path);
