// Positions in an edit control in its own units. The program's text work
// counts bytes; the ANSI edit control counts bytes in a single-byte code
// page, and in a double-byte one Wine's counts characters. Which one this
// control counts is measured once, on a control of its own holding one
// two-byte character. The caret's place for the status bar and the caret's
// line for Ctrl+L come from the control in bytes of the text.
#include "platform/codepage.h"
#include "editor/editor.h"

#include "editor/lineends.h"

#include "platform/textfold.h"

#include <new>

// A two-byte character of the code page; false when it has none.
static bool FirstPair(char pair[3])
{
    const TextFold& fold = LocaleExactFold();
    for (int lead = 1; lead < 256; lead++) {
        if (!fold.lead[lead])
            continue;
        for (int trail = 1; trail < 256; trail++) {
            pair[0] = (char)lead;
            pair[1] = (char)trail;
            pair[2] = 0;
            WCHAR wide[2];
            if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, pair, 2, wide, 2) == 1)
                return true;
        }
    }
    return false;
}

static bool MeasureCountsCharacters(void)
{
    char pair[3];
    if (!FirstPair(pair))
        return false;
    HWND edit = CreateWindowExA(0, "edit", pair, WS_CHILD | ES_MULTILINE, 0, 0, 0, 0, HWND_MESSAGE,
                                nullptr, nullptr, nullptr);
    if (!edit)
        return false;
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SendMessageA(edit, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    DestroyWindow(edit);
    return end == 1;
}

bool EditCountsCharacters(void)
{
    static const bool characters = MeasureCountsCharacters();
    return characters;
}

DWORD ControlPosition(const char* text, size_t offset)
{
    if (!EditCountsCharacters())
        return (DWORD)offset;
    return (DWORD)CountCharacters(text, offset, LocaleExactFold());
}

size_t TextOffset(const char* text, DWORD position)
{
    if (!EditCountsCharacters())
        return position;
    return CharacterOffset(text, position, LocaleExactFold());
}

// A wrapping box counts the lines it shows; the note's own lines are found
// in its text. Without memory for the text the box's count stands.
static bool NoteCaretPlace(HWND box, DWORD end, CaretPlace* place)
{
    try {
        std::string text(static_cast<size_t>(place->bytes) + 1, '\0');
        text.resize(static_cast<size_t>(GetWindowTextA(box, &text[0], (int)text.size())));
        NoteLine line = NoteLineAt(text.c_str(), text.size(), TextOffset(text.c_str(), end));
        place->line = (int)line.number;
        place->lines = (int)line.count;
        place->column = (int)end - (int)ControlPosition(text.c_str(), line.start) + 1;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

CaretPlace TextBoxCaretPlace(void)
{
    HWND box = Editor().textBox;
    CaretPlace place = {};
    place.bytes = GetWindowTextLengthA(box);
    DWORD start = 0, end = 0;
    SendMessageA(box, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    if (Editor().wordWrap && NoteCaretPlace(box, end, &place))
        return place;
    place.lines = (int)SendMessageA(box, EM_GETLINECOUNT, 0, 0);
    int line = (int)SendMessageA(box, EM_LINEFROMCHAR, end, 0);
    place.line = line + 1;
    place.column = (int)end - (int)SendMessageA(box, EM_LINEINDEX, line, 0) + 1;
    return place;
}

// The byte offsets of the ends of the line that holds the position: the
// control's line, or with word wrap on the note's own, which the box may
// show wrapped over several.
static void LineAround(HWND box, const std::string& text, DWORD position, size_t* lineStart,
                       size_t* lineEnd)
{
    if (Editor().wordWrap) {
        size_t offset = TextOffset(text.c_str(), position);
        *lineStart = NoteLineAt(text.c_str(), text.size(), offset).start;
        size_t next = text.find("\r\n", *lineStart);
        *lineEnd = next == std::string::npos ? text.size() : next;
        return;
    }
    DWORD number = (DWORD)SendMessageA(box, EM_LINEFROMCHAR, position, 0);
    DWORD first = (DWORD)SendMessageA(box, EM_LINEINDEX, number, 0);
    DWORD length = (DWORD)SendMessageA(box, EM_LINELENGTH, position, 0);
    *lineStart = TextOffset(text.c_str(), first);
    *lineEnd = TextOffset(text.c_str(), first + length);
}

// The control's line length and positions count its own units, so the line
// is cut from the whole text by the byte offsets of its ends.
bool TextBoxCaretLine(CaretLine* line)
{
    HWND box = Editor().textBox;
    DWORD start = 0, end = 0;
    SendMessageA(box, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    try {
        std::string text(static_cast<size_t>(GetWindowTextLengthA(box)) + 1, '\0');
        text.resize(static_cast<size_t>(GetWindowTextA(box, &text[0], (int)text.size())));
        size_t lineStart = 0, lineEnd = 0;
        LineAround(box, text, start, &lineStart, &lineEnd);
        size_t selectionEnd = TextOffset(text.c_str(), end);
        line->text.assign(text, lineStart, lineEnd - lineStart);
        line->start = TextOffset(text.c_str(), start) - lineStart;
        line->end = (selectionEnd < lineEnd ? selectionEnd : lineEnd) - lineStart;
        line->selected = start != end;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}
