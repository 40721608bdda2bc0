// The walk of a search: every item of a book or section, parent before
// children, read as records and matched against the query; a row in the
// result list for each item found, with its location. The walk keeps no
// stack: it climbs back through the parents, so a book nested as deep as its
// file says is searched in constant space.
#include "quillory.h"

#include "tree/searchmatch.h"

#include <algorithm>
#include <climits>
#include <stdlib.h>
#include <string.h>

// This search's folding: CharUpperA's answer for each byte, asked once per
// search, so that no text is copied or upper-cased per comparison.
static unsigned char UpperFold[256];
static unsigned char SameFold[256];

// The location text of the last row, kept from row to row.
static char* Location;
static size_t LocationSize;

static const int KindImages[] = {IMAGE_BOOK, IMAGE_SECTION, IMAGE_NOTE};

void BeginSearch(SearchQuery* query)
{
    IdentityFold(SameFold);
    for (int byte = 0; byte < 256; byte++)
        UpperFold[byte] = static_cast<unsigned char>(reinterpret_cast<UINT_PTR>(
            CharUpperA(reinterpret_cast<LPSTR>(static_cast<UINT_PTR>(byte)))));
    query->length = strlen(query->typed);
    memcpy(query->upper, query->typed, query->length + 1);
    CharUpperA(reinterpret_cast<LPSTR>(query->upper));
}

void EndSearch(void)
{
    free(Location);
    Location = NULL;
    LocationSize = 0;
}

static bool ReserveLocation(size_t size)
{
    if (size <= LocationSize)
        return true;
    size_t grown = std::max(size, std::max<size_t>(LocationSize * 2, 256));
    char* bytes = static_cast<char*>(realloc(Location, grown));
    if (!bytes)
        return false;
    Location = bytes;
    LocationSize = grown;
    return true;
}

// "Work\Plans\2004\" for a note in sub-section 2004 of section Plans of book
// Work; "" for a book. The titles are read from the parent upwards and laid
// down backwards, then the whole is turned round once: each byte is written
// twice whatever the depth. NULL when memory ran out.
static const char* BuildLocation(const NodeRecord* record)
{
    char title[TITLE_BUFFER];
    size_t length = 0;
    for (const NodeRecord* parent = ParentRecord(record); parent; parent = ParentRecord(parent)) {
        RecordTitle(parent, title);
        size_t titleLength = strlen(title);
        if (!ReserveLocation(length + titleLength + 1))
            return NULL;
        Location[length++] = '\\';
        for (size_t at = titleLength; at > 0;)
            Location[length++] = title[--at];
    }
    if (!ReserveLocation(length + 1))
        return NULL;
    std::reverse(Location, Location + length);
    Location[length] = 0;
    return Location;
}

// The row: title and image in column 0, the location in column 1, the item
// as its parameter. False, with no row left behind, when the list has no
// memory for it.
static bool AppendResultRow(HWND list, const NodeRecord* record, char* title, const char* location)
{
    LVITEMA row = {};
    row.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    row.iItem = INT_MAX;
    row.pszText = title;
    row.iImage = KindImages[record->kind];
    row.lParam = reinterpret_cast<LPARAM>(record->item);
    int index = (int)SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&row));
    if (index < 0)
        return false;
    LVITEMA column = {};
    column.mask = LVIF_TEXT;
    column.iItem = index;
    column.iSubItem = 1;
    column.pszText = const_cast<char*>(location);
    if (SendMessageA(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&column)))
        return true;
    SendMessageA(list, LVM_DELETEITEM, index, 0);
    return false;
}

static bool TextMatches(const char* text, const SearchQuery& query)
{
    if (query.caseSensitive)
        return ContainsFolded(text, reinterpret_cast<const unsigned char*>(query.typed),
                              query.length, SameFold);
    return ContainsFolded(text, query.upper, query.length, UpperFold);
}

// One item: its title without regard to case, then (when the title did not
// match) its text as the query says. The title is read only when it is
// searched or listed. False when memory ran out.
static bool SearchItem(const NodeRecord* record, const SearchQuery& query)
{
    char title[TITLE_BUFFER];
    bool titleRead = false;
    bool found = false;
    if (query.inTitles) {
        RecordTitle(record, title);
        titleRead = true;
        found = ContainsFolded(title, query.upper, query.length, UpperFold);
    }
    if (!found && query.inTexts && record->text)
        found = TextMatches(record->text, query);
    if (!found)
        return true;
    if (!titleRead)
        RecordTitle(record, title);
    const char* location = BuildLocation(record);
    return location && AppendResultRow(query.resultList, record, title, location);
}

bool SearchSubtree(const NodeRecord* first, const SearchQuery& query)
{
    const NodeRecord* current = first;
    size_t depth = 0; // levels below first
    for (;;) {
        if (!SearchItem(current, query))
            return false;
        const NodeRecord* child = current->kind == KIND_NOTE ? NULL : FirstChildRecord(current);
        if (child) {
            current = child;
            depth++;
            continue;
        }
        const NodeRecord* next = NULL;
        while (depth > 0 && !(next = NextSiblingRecord(current))) {
            current = ParentRecord(current);
            depth--;
        }
        if (!next)
            return true;
        current = next;
    }
}
