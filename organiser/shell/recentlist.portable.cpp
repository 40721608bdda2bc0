// The recent books' list and the texts of their menu items.
#include "shell/recentlist.h"

#include <cstdio>
#include <cstring>

// The used slots run from 0 to count - 1 without gaps, and both changes to the list keep it so by
// shifting whole entries one slot with memmove, because the ranges overlap. The menu text is built
// from its arguments alone.
void RememberRecent(RecentList* list, const char* path, SamePathTest same)
{
    size_t length = strlen(path);
    if (length == 0 || length >= RECENT_PATH_SIZE)
        return;
    // last is the slot given up: the first free one, slot 7 of a full list, or the matching entry.
    // A match at 2 moves entries 0 and 1 to 1 and 2.
    int last = list->count < RECENT_COUNT ? list->count : RECENT_COUNT - 1;
    for (int index = 0; index < list->count; ++index)
        if (same(list->paths[index], path)) {
            last = index;
            break;
        }
    if (last == list->count)
        list->count++;
    memmove(list->paths[1], list->paths[0], static_cast<size_t>(last) * RECENT_PATH_SIZE);
    memcpy(list->paths[0], path, length + 1);
}

void ForgetRecent(RecentList* list, int index)
{
    if (index < 0 || index >= list->count)
        return;
    memmove(list->paths[index], list->paths[index + 1],
            static_cast<size_t>(list->count - index - 1) * RECENT_PATH_SIZE);
    list->count--;
}

void FormatRecentItem(char text[RECENT_ITEM_SIZE], int index, const char* path)
{
    int length = snprintf(text, RECENT_ITEM_SIZE, "&%d ", index + 1);
    // Length is at most 521 here, so a doubled "&" ends at 523 and the terminator still fits in
    // the 524 bytes.
    for (const char* c = path; *c && length < RECENT_ITEM_SIZE - 2; ++c) {
        if (*c == '&')
            text[length++] = '&';
        text[length++] = *c;
    }
    text[length] = 0;
}
