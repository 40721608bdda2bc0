// The text box font and the six colour schemes: the Font command (149), the
// scheme commands (151 to 156) and the colours each scheme paints with.
#include "editor/editor.h"
#include "resources/resource.h"
#include "settings/settings.h"

#include "platform/owners.h"

#include <commdlg.h>

struct SchemeColorsRecord {
    int scheme;
    COLORREF text;
    COLORREF background;
};

static const SchemeColorsRecord Schemes[] = {
    {CMD_SCHEME_FIRST, RGB(0, 0, 0), RGB(255, 255, 255)}, // Black on White
    {CMD_SCHEME_GREEN_ON_BLACK, RGB(0, 255, 0), RGB(0, 0, 0)},
    {CMD_SCHEME_LIGHT_BLUE_ON_BROWN, RGB(0, 255, 255), RGB(128, 0, 64)},
    {CMD_SCHEME_YELLOW_ON_BLUE, RGB(255, 255, 0), RGB(0, 64, 128)},
    {CMD_SCHEME_LIGHT_BLUE_ON_BLUE, RGB(0, 255, 255), RGB(0, 64, 128)},
    {CMD_SCHEME_LAST, RGB(0, 0, 0), RGB(192, 192, 192)}, // Black on Grey
};
// A scheme number outside the table (from the settings) paints this.
static const SchemeColorsRecord FallbackScheme = {0, RGB(0, 0, 0), RGB(255, 255, 255)};

void SchemeColors(int scheme, COLORREF* text, COLORREF* background)
{
    const SchemeColorsRecord* found = &FallbackScheme;
    for (const SchemeColorsRecord& entry : Schemes)
        if (entry.scheme == scheme)
            found = &entry;
    *text = found->text;
    *background = found->background;
}

void ReplaceTextBoxFont(const LOGFONTA* font)
{
    HFONT previous = Editor().textBoxFont;
    Editor().textBoxFont = CreateFontIndirectA(font);
    SendMessageA(Editor().textBox, WM_SETFONT, (WPARAM)Editor().textBoxFont, TRUE);
    if (previous)
        DeleteObject(previous);
}

static void KeepFontSettings(const LOGFONTA& font)
{
    Settings().font.lfHeight = font.lfHeight;
    Settings().font.lfWidth = font.lfWidth;
    Settings().font.lfWeight = font.lfWeight;
    Settings().font.lfItalic = font.lfItalic;
    Settings().font.lfCharSet = font.lfCharSet;
    lstrcpynA(Settings().font.lfFaceName, font.lfFaceName, sizeof Settings().font.lfFaceName);
}

// The largest size the Font dialog takes, in points: a font no taller than
// the stored settings accept, so that the next start keeps it.
static int LargestFontPoints(void)
{
    WindowDC dc(Editor().textBox);
    int dotsPerInch = GetDeviceCaps(dc.Get(), LOGPIXELSY);
    return dotsPerInch > 0 ? FONT_PIXEL_LIMIT * 72 / dotsPerInch : 72;
}

LRESULT ChooseTextBoxFont(HWND, WPARAM)
{
    CommitTextBox();
    LOGFONTA font = {};
    HFONT current = (HFONT)SendMessageA(Editor().textBox, WM_GETFONT, 0, 0);
    GetObjectA(current, sizeof font, &font);

    CHOOSEFONTA choice = {};
    choice.lStructSize = sizeof choice;
    choice.hwndOwner = Editor().owner;
    choice.lpLogFont = &font;
    choice.Flags =
        CF_SCREENFONTS | CF_PRINTERFONTS | CF_INITTOLOGFONTSTRUCT | CF_NOSCRIPTSEL | CF_LIMITSIZE;
    choice.nSizeMin = 1;
    choice.nSizeMax = LargestFontPoints();
    if (ChooseFontA(&choice)) {
        ReplaceTextBoxFont(&font);
        KeepFontSettings(font);
    }
    SetFocus(Editor().textBox);
    return 0;
}

LRESULT ChooseColorScheme(HWND, WPARAM wParam)
{
    Settings().colorScheme = LOWORD(wParam);
    InvalidateRect(Editor().textBox, nullptr, TRUE);
    UpdateWindow(Editor().textBox);
    return 0;
}
