// The walk of a search: every item of a book or section, parent before
// children, read as records and matched against the query; a row in the
// result list for each item found, with its location. The walk does not
// recurse: it goes down to first children and climbs back through the
// parents, so a book nested as deep as its file says is searched without
// deep calls; it keeps only the titles of the levels it is in. The rows go
// into the search's results (tree/searchresults.cpp), not into the list.
#include "platform/codepage.h"
#include "books/books.h"
#include "editor/editor.h"
#include "tree/tree.h"

#include "platform/searchmatch.h"

#include <algorithm>
#include <new>
#include <stdlib.h>
#include <string.h>
#include <vector>

// The folding of the search: the user's code page with each character
// upper-cased as CharUpperA does it, read once, so that no text is copied or
// upper-cased per comparison; the search text goes through the same table,
// so that both sides are folded alike.
void BeginSearch(SearchQuery* query)
{
    query->length = strlen(query->typed);
    memcpy(query->upper, query->typed, query->length + 1);
    FoldText(reinterpret_cast<char*>(query->upper), LocaleUpperFold());
}

const TextFold& SearchFoldTable(void)
{
    return LocaleUpperFold();
}

void EndSearch(SearchQuery* query)
{
    free(query->location.path);
    query->location = SearchLocation();
}

static bool ReservePath(SearchLocation& location, size_t size)
{
    if (size <= location.size)
        return true;
    size_t grown = std::max(size, std::max<size_t>(location.size * 2, 256));
    char* bytes = static_cast<char*>(realloc(location.path, grown));
    if (!bytes)
        return false;
    location.path = bytes;
    location.size = grown;
    return true;
}

// Appends the title and a backslash to the path; false when memory ran out.
static bool EnterLevel(SearchLocation& location, const char* title)
{
    size_t length = strlen(title);
    if (!ReservePath(location, location.length + length + 2))
        return false;
    try {
        location.starts.push_back(location.length);
    } catch (const std::bad_alloc&) {
        return false;
    }
    memcpy(location.path + location.length, title, length);
    location.length += length;
    location.path[location.length++] = '\\';
    location.path[location.length] = 0;
    location.stored = false;
    return true;
}

static void LeaveLevel(SearchLocation& location)
{
    location.length = location.starts.back();
    location.starts.pop_back();
    location.path[location.length] = 0;
    location.stored = false;
}

// The path down to the first item of a walk: the titles of its ancestors,
// read upwards and laid down backwards, then turned round once ("Work\Plans\"
// for a section 2004 in section Plans of book Work; "" for a book).
static bool StartPath(SearchLocation& location, const NodeRecord* first)
{
    location.length = 0;
    location.starts.clear();
    location.stored = false;
    if (!ReservePath(location, 1))
        return false;
    char title[TITLE_BUFFER];
    for (const NodeRecord* parent = ParentRecord(first); parent; parent = ParentRecord(parent)) {
        RecordTitle(parent, title);
        size_t length = strlen(title);
        if (!ReservePath(location, location.length + length + 2))
            return false;
        location.path[location.length++] = '\\';
        for (size_t at = length; at > 0;)
            location.path[location.length++] = title[--at];
    }
    std::reverse(location.path, location.path + location.length);
    location.path[location.length] = 0;
    return true;
}

static bool TextMatches(const char* text, const SearchQuery& query)
{
    if (query.caseSensitive)
        return ContainsFolded(text, reinterpret_cast<const unsigned char*>(query.typed),
                              query.length, LocaleExactFold());
    return ContainsFolded(text, query.upper, query.length, LocaleUpperFold());
}

// One item: its title without regard to case, then (when the title did not
// match) its text as the query says; a row when either holds the text. The
// title is read into title only when it is searched or listed, and titleRead
// says whether it was. False when memory ran out.
static bool SearchItem(NodeRecord* record, SearchQuery& query, char* title, bool* titleRead)
{
    *titleRead = false;
    bool found = false;
    if (query.inTitles) {
        RecordTitle(record, title);
        *titleRead = true;
        found = ContainsFolded(title, query.upper, query.length, LocaleUpperFold());
    }
    if (!found && query.inTexts && record->text)
        found = TextMatches(record->text, query);
    if (!found)
        return true;
    if (!*titleRead)
        RecordTitle(record, title);
    *titleRead = true;
    return AppendSearchRow(query.results, record, title, query.location);
}

bool SearchSubtree(NodeRecord* first, SearchQuery& query)
{
    if (!StartPath(query.location, first))
        return false;
    char title[TITLE_BUFFER];
    NodeRecord* current = first;
    size_t depth = 0; // levels below first
    for (;;) {
        bool titleRead;
        if (!SearchItem(current, query, title, &titleRead))
            return false;
        NodeRecord* child = current->kind == KIND_NOTE ? nullptr : FirstChildRecord(current);
        if (child) {
            if (!titleRead)
                RecordTitle(current, title);
            if (!EnterLevel(query.location, title))
                return false;
            current = child;
            depth++;
            continue;
        }
        NodeRecord* next = nullptr;
        while (depth > 0 && !(next = NextSiblingRecord(current))) {
            current = ParentRecord(current);
            LeaveLevel(query.location);
            depth--;
        }
        if (!next)
            return true;
        current = next;
    }
}
