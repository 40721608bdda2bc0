// The rows of the search's result list. The list holds none of them (owner
// data): they live here as records and locations, and the list asks for the
// texts and images of the rows it draws. Its columns are sized from what was
// measured as the rows went in, so that the list never measures every row.
#include "platform/codepage.h"
#include "books/books.h"
#include "tree/tree.h"

#include <algorithm>
#include <new>
#include <string.h>

static int ColumnWidth(HWND list, int column)
{
    return (int)SendMessageA(list, LVM_GETCOLUMNWIDTH, column, 0);
}

// Column 0 sized by the list as for a row with no title (its image and
// margins), then to its header: while the list has no rows neither measures
// a row.
void SizeEmptyResultColumns(HWND list, SearchResults* results)
{
    SendMessageA(list, LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE);
    results->bareRowWidth = ColumnWidth(list, 0);
    SendMessageA(list, LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE_USEHEADER);
    results->headerWidth = ColumnWidth(list, 0);
    SendMessageA(list, LVM_SETCOLUMNWIDTH, 1, LVSCW_AUTOSIZE_USEHEADER);
}

// The list first, so that it never asks for a row that is gone; the memory
// of a large search goes back with the rows.
void ClearSearchResults(HWND list, SearchResults* results)
{
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    std::vector<SearchRow>().swap(results->rows);
    std::vector<char>().swap(results->locations);
    results->widestTitle = 0;
}

// The list draws its texts as the user's code page reads them, whatever
// the character set of its font: so are the characters measured.
void BeginSearchRows(HWND list, SearchResults* results)
{
    results->measure = GetDC(list);
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageA(list, WM_GETFONT, 0, 0));
    results->previousFont = SelectObject(results->measure, font);
    const TextFold& characters = LocaleExactFold();
    for (int byte = 1; byte < 256; byte++) {
        char single = (char)byte;
        WCHAR wide = 0;
        results->byteWidths[byte] = 0;
        if (!characters.lead[byte] && MultiByteToWideChar(CP_ACP, 0, &single, 1, &wide, 1) == 1)
            GetCharWidth32W(results->measure, wide, wide, &results->byteWidths[byte]);
    }
}

// Column 1 is the last one: the list fills the rest of its width with it
// and measures no row for that.
void EndSearchRows(HWND list, SearchResults* results)
{
    SelectObject(results->measure, results->previousFont);
    ReleaseDC(list, results->measure);
    results->measure = nullptr;
    SendMessageA(list, LVM_SETITEMCOUNT, results->rows.size(), 0);
    int titles = results->widestTitle + results->bareRowWidth;
    SendMessageA(list, LVM_SETCOLUMNWIDTH, 0, std::max(results->headerWidth, titles));
    SendMessageA(list, LVM_SETCOLUMNWIDTH, 1, LVSCW_AUTOSIZE_USEHEADER);
}

// A title's width as the list draws it: the sum of its characters' widths,
// read from the table while it has one-byte characters only, and measured
// whole once a two-byte character turns up.
static int TitleWidth(const SearchResults& results, const char* title)
{
    const TextFold& characters = LocaleExactFold();
    int width = 0;
    for (const unsigned char* at = reinterpret_cast<const unsigned char*>(title); *at; at++) {
        if (characters.lead[*at]) {
            WCHAR wide[TITLE_BUFFER];
            int length = MultiByteToWideChar(CP_ACP, 0, title, -1, wide, TITLE_BUFFER);
            SIZE size = {};
            GetTextExtentPoint32W(results.measure, wide, std::max(length - 1, 0), &size);
            return size.cx;
        }
        width += results.byteWidths[*at];
    }
    return width;
}

// Rows of one place, found one after another, share the text of their
// location: it is stored again only when the walk has moved since.
bool AppendSearchRow(SearchResults* results, NodeRecord* record, const char* title,
                     SearchLocation& location)
{
    try {
        if (!location.stored) {
            size_t start = results->locations.size();
            results->locations.insert(results->locations.end(), location.path,
                                      location.path + location.length + 1);
            results->rows.push_back({record, start});
        } else {
            results->rows.push_back({record, results->rows.back().location});
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    location.stored = true;
    results->widestTitle = std::max(results->widestTitle, TitleWidth(*results, title));
    return true;
}

void ShowSearchRow(const SearchResults& results, NMLVDISPINFOA* request)
{
    LVITEMA& item = request->item;
    if (item.iItem < 0 || (size_t)item.iItem >= results.rows.size())
        return;
    const SearchRow& row = results.rows[item.iItem];
    if (item.iSubItem == 0 && (item.mask & LVIF_IMAGE))
        item.iImage = KindImage(row.record->kind);
    if (!(item.mask & LVIF_TEXT) || item.cchTextMax <= 0)
        return;
    if (item.iSubItem == 0) {
        char title[TITLE_BUFFER];
        RecordTitle(row.record, title);
        lstrcpynA(item.pszText, title, item.cchTextMax);
    } else {
        lstrcpynA(item.pszText, &results.locations[row.location], item.cchTextMax);
    }
}

static bool TitleBegins(const NodeRecord* record, const char* text, int length, bool partial)
{
    char title[TITLE_BUFFER];
    RecordTitle(record, title);
    int compared = (int)strlen(title);
    if (partial)
        compared = std::min(compared, length);
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, title, compared, text, length) ==
           CSTR_EQUAL;
}

int FindSearchRow(const SearchResults& results, int start, const char* text, bool partial,
                  bool wrap)
{
    int count = (int)results.rows.size();
    int length = (int)strlen(text);
    start = std::min(std::max(start, 0), count);
    int span = wrap ? count : count - start;
    for (int step = 0; step < span; step++) {
        int row = (start + step) % count;
        if (TitleBegins(results.rows[row].record, text, length, partial))
            return row;
    }
    return -1;
}
