// The About box on the real main window: its controls and their places, the
// fonts and colours it hands its statics, the two links lighting up under
// the pointer and opening with a click, and the objects it deletes however
// it ends. The shell call is recorded here, not made.
#include "harness.h"

#include <string>
#include <vector>

namespace {

const COLORREF kGreen = RGB(0, 255, 0);
const COLORREF kBlue = RGB(0, 0, 255);

std::vector<std::string> Opened;
HWND OpenedBy;

HINSTANCE WINAPI RecordShellOpen(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters,
                                 LPCSTR folder, INT show)
{
    bool plain = std::string(verb) == "open" && !parameters && !folder && show == SW_SHOWNORMAL;
    Opened.push_back(plain ? file : std::string("<not a plain open> ") + file);
    OpenedBy = owner;
    return (HINSTANCE)33;
}

class AboutBoxTest : public OrganiserTest {
  protected:
    void SetUp() override
    {
        OrganiserTest::SetUp();
        // The real pointer stays off the box: a box that opens under it gets
        // a pointer move of its own, which would end a highlight.
        SetCursorPos(0, 0);
        Opened.clear();
        shellOpen = ShellOpen;
        ShellOpen = RecordShellOpen;
    }
    void TearDown() override
    {
        ShellOpen = shellOpen;
        OrganiserTest::TearDown();
    }
    // Runs the box; the action sees it once it is shown and must end it.
    void RunAboutBox(std::function<void(HWND box)> action)
    {
        DialogAnswerer answerer;
        answerer.Handle([action](HWND box) {
            UpdateWindow(box);
            action(box);
        });
        ShowAboutBox(Main().window);
        ASSERT_EQ(answerer.shown.size(), 1u);
        EXPECT_EQ(answerer.shown[0].owner, Main().window);
        EXPECT_EQ(answerer.unanswered, 0);
    }
    ShellOpenFunction shellOpen;
};

// How the box has a static drawn: the font it selects, the colours, the
// background mode and the brush it returns.
struct StaticLook {
    HGDIOBJ font;
    COLORREF text;
    int backgroundMode;
    HGDIOBJ brush;
};

StaticLook LookOf(HWND box, int control)
{
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ before = GetStockObject(SYSTEM_FONT);
    SelectObject(dc, before);
    SetTextColor(dc, RGB(1, 2, 3));
    SetBkMode(dc, OPAQUE);
    HGDIOBJ brush =
        (HGDIOBJ)SendMessageA(box, WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)GetDlgItem(box, control));
    StaticLook look{GetCurrentObject(dc, OBJ_FONT), GetTextColor(dc), GetBkMode(dc), brush};
    SelectObject(dc, before);
    DeleteDC(dc);
    return look;
}

LOGFONTA FontOf(HGDIOBJ font)
{
    LOGFONTA description{};
    GetObjectA(font, sizeof description, &description);
    return description;
}

// Field by field: the face name ends at its zero, whatever follows it.
bool SameFont(const LOGFONTA& a, const LOGFONTA& b)
{
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
           a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight &&
           a.lfItalic == b.lfItalic && a.lfUnderline == b.lfUnderline &&
           a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
           a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision &&
           a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily &&
           strcmp(a.lfFaceName, b.lfFaceName) == 0;
}

LOGFONTA GuiFont()
{
    return FontOf(GetStockObject(DEFAULT_GUI_FONT));
}

// Whether a link is drawn highlighted: underlined DEFAULT_GUI_FONT in blue,
// or else DEFAULT_GUI_FONT itself in green.
bool Highlighted(HWND box, int link)
{
    StaticLook look = LookOf(box, link);
    EXPECT_EQ((HGDIOBJ)SendDlgItemMessageA(box, link, WM_GETFONT, 0, 0), look.font);
    EXPECT_EQ(look.brush, GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(look.backgroundMode, TRANSPARENT);
    if (look.font == GetStockObject(DEFAULT_GUI_FONT)) {
        EXPECT_EQ(look.text, kGreen);
        return false;
    }
    LOGFONTA font = FontOf(look.font), expected = GuiFont();
    expected.lfUnderline = TRUE;
    EXPECT_TRUE(SameFont(font, expected)) << font.lfFaceName;
    EXPECT_EQ(look.text, kBlue);
    return true;
}

// A point of the box's client area: the middle of a control, or a spot
// with no control under it.
POINT Middle(HWND box, int control)
{
    RECT place;
    GetWindowRect(GetDlgItem(box, control), &place);
    POINT middle = {(place.left + place.right) / 2, (place.top + place.bottom) / 2};
    ScreenToClient(box, &middle);
    return middle;
}

const int kNowhere = 0;

POINT Spot(HWND box, int control)
{
    if (control != kNowhere)
        return Middle(box, control);
    POINT below = Middle(box, IDC_ABOUT_PICTURE);
    RECT place;
    GetWindowRect(GetDlgItem(box, IDC_ABOUT_PICTURE), &place);
    below.y += (place.bottom - place.top) / 2 + 3; // between the picture and the rule
    return below;
}

void Pointer(HWND box, UINT message, int control)
{
    POINT spot = Spot(box, control);
    SendMessageA(box, message, 0, MAKELPARAM(spot.x, spot.y));
}

bool WaitsForPaint(HWND box, int control)
{
    return GetUpdateRect(GetDlgItem(box, control), NULL, FALSE) != FALSE;
}

struct ControlLayout {
    int id;
    const char* text;
    DWORD style;
    RECT units; // x, y, width, height
};

const ControlLayout kControls[] = {
    {IDOK, "OK", BS_PUSHBUTTON | WS_TABSTOP, {186, 124, 50, 14}},
    {IDC_ABOUT_WEBPAGE_LABEL, "webpage:", SS_LEFT, {8, 124, 40, 8}},
    {IDC_ABOUT_WEBPAGE, "http://quillory.example.org/", SS_LEFT, {52, 124, 100, 8}},
    {IDC_ABOUT_EMAIL_LABEL, "e-mail:", SS_LEFT, {8, 136, 40, 8}},
    {IDC_ABOUT_EMAIL, "q@example.org", SS_LEFT, {52, 136, 52, 8}},
    {IDC_ABOUT_TITLE, "Quillory", SS_CENTER, {76, 8, 156, 28}},
    {IDC_ABOUT_RULE, "", SS_ETCHEDFRAME, {4, 112, 232, 2}},
    {IDC_ABOUT_NOTICE, "A placeholder notice of the Quillory project", SS_CENTER, {76, 96, 156, 8}},
    {IDC_ABOUT_VERSION, "Version 1.0 ,  January-April 2004", SS_CENTER, {76, 44, 156, 8}},
    {IDC_ABOUT_PURPOSE,
     "Intended for keeping and managing various kind of notes, song lyrics, e-mails, www-links,  "
     "drafts, scratches, diaries, etc.",
     SS_CENTER,
     {76, 60, 156, 32}},
};

// The dialog manager converts a control's place and its size each on its own.
RECT PixelsOf(HWND box, RECT units)
{
    MapDialogRect(box, &units);
    return RECT{units.left, units.top, units.left + units.right, units.top + units.bottom};
}

RECT PlaceOf(HWND box, HWND control)
{
    RECT place;
    GetWindowRect(control, &place);
    MapWindowPoints(NULL, box, (POINT*)&place, 2);
    return place;
}

TEST_F(AboutBoxTest, ShowsItsControlsInTheirPlacesWithThePicture)
{
    RunAboutBox([](HWND box) {
        EXPECT_EQ(ControlText(box), "About");
        const DWORD frame =
            WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_CENTER | DS_MODALFRAME | DS_3DLOOK;
        EXPECT_EQ(GetWindowLongA(box, GWL_STYLE) & frame, frame);
        EXPECT_STREQ(FontOf((HGDIOBJ)SendMessageA(box, WM_GETFONT, 0, 0)).lfFaceName,
                     "MS Sans Serif");
        RECT client, size = PixelsOf(box, {0, 0, 240, 154});
        GetClientRect(box, &client);
        EXPECT_EQ(client.right, size.right);
        EXPECT_EQ(client.bottom, size.bottom);
        for (const ControlLayout& c : kControls) {
            SCOPED_TRACE(c.id);
            HWND control = GetDlgItem(box, c.id);
            ASSERT_NE(control, (HWND)NULL);
            EXPECT_EQ(ControlText(control), c.text);
            LONG style = GetWindowLongA(control, GWL_STYLE);
            EXPECT_EQ(style & (0xFFFF | WS_TABSTOP), (LONG)c.style);
            RECT place = PlaceOf(box, control), expected = PixelsOf(box, c.units);
            EXPECT_TRUE(EqualRect(&place, &expected))
                << place.left << "," << place.top << "," << place.right << "," << place.bottom;
        }
        // The picture: bitmap 101 at its own size, in a border.
        HWND picture = GetDlgItem(box, IDC_ABOUT_PICTURE);
        LONG style = GetWindowLongA(picture, GWL_STYLE);
        EXPECT_EQ(style & (SS_TYPEMASK | SS_REALSIZEIMAGE), SS_BITMAP | SS_REALSIZEIMAGE);
        // In a box of the 3-D look the dialog manager draws a border as a sunken edge.
        EXPECT_TRUE((style & WS_BORDER) ||
                    (GetWindowLongA(picture, GWL_EXSTYLE) & WS_EX_CLIENTEDGE));
        HGDIOBJ bitmap = (HGDIOBJ)SendMessageA(picture, STM_GETIMAGE, IMAGE_BITMAP, 0);
        BITMAP shown{};
        ASSERT_TRUE(GetObjectA(bitmap, sizeof shown, &shown));
        EXPECT_EQ(shown.bmWidth, 100);
        EXPECT_EQ(shown.bmHeight, 100);
        RECT place = PlaceOf(box, picture), corner = PixelsOf(box, {4, 20, 0, 0});
        EXPECT_EQ(place.left, corner.left);
        EXPECT_EQ(place.top, corner.top);
        PressButton(box, IDOK);
    });
}

// Blue on black can hardly be read: the title stands on white.
TEST_F(AboutBoxTest, DrawsGreenOnBlackWithABlueTitleOnWhiteInTwentyPointArial)
{
    RunAboutBox([](HWND box) {
        EXPECT_EQ((HGDIOBJ)SendMessageA(box, WM_CTLCOLORDLG, 0, 0), GetStockObject(BLACK_BRUSH));
        Pointer(box, WM_MOUSEMOVE, kNowhere);
        for (int link : {IDC_ABOUT_WEBPAGE, IDC_ABOUT_EMAIL})
            EXPECT_FALSE(Highlighted(box, link)) << link;

        StaticLook title = LookOf(box, IDC_ABOUT_TITLE);
        EXPECT_EQ((HGDIOBJ)SendDlgItemMessageA(box, IDC_ABOUT_TITLE, WM_GETFONT, 0, 0), title.font);
        LOGFONTA font = FontOf(title.font), expected = GuiFont();
        HDC dc = GetDC(GetDlgItem(box, IDC_ABOUT_TITLE));
        expected.lfHeight = -MulDiv(20, GetDeviceCaps(dc, LOGPIXELSY), 72);
        ReleaseDC(GetDlgItem(box, IDC_ABOUT_TITLE), dc);
        expected.lfWeight = 900;
        expected.lfUnderline = FALSE;
        lstrcpyA(expected.lfFaceName, "Arial");
        EXPECT_TRUE(SameFont(font, expected)) << font.lfFaceName << " " << font.lfHeight;
        EXPECT_EQ(title.text, kBlue);
        EXPECT_EQ(title.backgroundMode, TRANSPARENT);
        EXPECT_EQ(title.brush, GetStockObject(WHITE_BRUSH));

        // The other statics keep their own font.
        for (int other : {IDC_ABOUT_WEBPAGE_LABEL, IDC_ABOUT_EMAIL_LABEL, IDC_ABOUT_NOTICE,
                          IDC_ABOUT_VERSION, IDC_ABOUT_PURPOSE, IDC_ABOUT_PICTURE}) {
            StaticLook look = LookOf(box, other);
            EXPECT_EQ(look.font, GetStockObject(SYSTEM_FONT)) << other;
            EXPECT_EQ(look.text, kGreen) << other;
            EXPECT_EQ(look.backgroundMode, TRANSPARENT) << other;
            EXPECT_EQ(look.brush, GetStockObject(BLACK_BRUSH)) << other;
        }
        PressButton(box, IDOK);
    });
}

// One move of the pointer and what the box shows after it.
struct PointerStep {
    const char* what;
    int over; // a control, or kNowhere
    bool webHighlighted, mailHighlighted;
};

const PointerStep kPointerSteps[] = {
    {"nowhere", kNowhere, false, false},
    {"onto the web page link", IDC_ABOUT_WEBPAGE, true, false},
    {"along the web page link", IDC_ABOUT_WEBPAGE, true, false},
    {"straight onto the e-mail link", IDC_ABOUT_EMAIL, false, true},
    {"straight back onto the web page link", IDC_ABOUT_WEBPAGE, true, false},
    {"onto its label", IDC_ABOUT_WEBPAGE_LABEL, false, false},
    {"onto the e-mail link", IDC_ABOUT_EMAIL, false, true},
    {"onto the title", IDC_ABOUT_TITLE, false, false},
};

TEST_F(AboutBoxTest, OnlyTheLinkUnderThePointerIsHighlighted)
{
    RunAboutBox([](HWND box) {
        bool web = false, mail = false;
        for (const PointerStep& step : kPointerSteps) {
            SCOPED_TRACE(step.what);
            bool webBefore = web, mailBefore = mail;
            Pointer(box, WM_MOUSEMOVE, step.over);
            web = Highlighted(box, IDC_ABOUT_WEBPAGE);
            mail = Highlighted(box, IDC_ABOUT_EMAIL);
            EXPECT_EQ(web, step.webHighlighted);
            EXPECT_EQ(mail, step.mailHighlighted);
            // Onto a link, both links are drawn at once; elsewhere a link
            // that lost its highlight waits for the next paint.
            bool later = step.over != IDC_ABOUT_WEBPAGE && step.over != IDC_ABOUT_EMAIL;
            EXPECT_EQ(WaitsForPaint(box, IDC_ABOUT_WEBPAGE), later && webBefore);
            EXPECT_EQ(WaitsForPaint(box, IDC_ABOUT_EMAIL), later && mailBefore);
            UpdateWindow(box);
        }
        PressButton(box, IDOK);
    });
}

TEST_F(AboutBoxTest, TheRealPointerHighlightsALink)
{
    RunAboutBox([](HWND box) {
        POINT link = Middle(box, IDC_ABOUT_EMAIL), elsewhere = Spot(box, kNowhere);
        ClientToScreen(box, &link);
        ClientToScreen(box, &elsewhere);
        SetCursorPos(elsewhere.x, elsewhere.y);
        EXPECT_TRUE(WaitUntil([&] { return !Highlighted(box, IDC_ABOUT_EMAIL); }, 5000));
        SetCursorPos(link.x, link.y);
        EXPECT_TRUE(WaitUntil([&] { return Highlighted(box, IDC_ABOUT_EMAIL); }, 5000));
        EXPECT_FALSE(Highlighted(box, IDC_ABOUT_WEBPAGE));
        SetCursorPos(elsewhere.x, elsewhere.y);
        EXPECT_TRUE(WaitUntil([&] { return !Highlighted(box, IDC_ABOUT_EMAIL); }, 5000));
        PressButton(box, IDOK);
    });
}

TEST_F(AboutBoxTest, ClickingALinkOpensItAndLeavesTheBoxOpen)
{
    HWND shownBox = NULL;
    RunAboutBox([&](HWND box) {
        shownBox = box;
        for (int spot : {IDC_ABOUT_WEBPAGE, IDC_ABOUT_EMAIL, IDC_ABOUT_WEBPAGE_LABEL, kNowhere,
                         IDC_ABOUT_TITLE})
            Pointer(box, WM_LBUTTONUP, spot);
        PumpMessages();
        EXPECT_TRUE(IsWindowVisible(box));
        PressButton(box, IDOK);
    });
    EXPECT_EQ(Opened,
              (std::vector<std::string>{"http://quillory.example.org/", "mailto:q@example.org"}));
    EXPECT_EQ(OpenedBy, shownBox);
}

// Posts a key to the focused control, as the keyboard would.
void PressKey(UINT key)
{
    PostMessageA(GetFocus(), WM_KEYDOWN, key, 1);
}

TEST_F(AboutBoxTest, AHighlightLastsUntilThePointerMovesInTheNextBox)
{
    RunAboutBox([](HWND box) {
        Pointer(box, WM_MOUSEMOVE, IDC_ABOUT_EMAIL);
        PressKey(VK_RETURN);
    });
    RunAboutBox([](HWND box) {
        EXPECT_TRUE(Highlighted(box, IDC_ABOUT_EMAIL));
        EXPECT_FALSE(Highlighted(box, IDC_ABOUT_WEBPAGE));
        Pointer(box, WM_MOUSEMOVE, kNowhere);
        EXPECT_FALSE(Highlighted(box, IDC_ABOUT_EMAIL));
        PressKey(VK_ESCAPE);
    });
}

struct EndCase {
    const char* what;
    void (*end)(HWND box);
};

const EndCase kEndCases[] = {
    {"OK", [](HWND box) { PressButton(box, IDOK); }},
    {"Enter", [](HWND) { PressKey(VK_RETURN); }},
    {"Esc", [](HWND) { PressKey(VK_ESCAPE); }},
    {"the close box", [](HWND box) { PostMessageA(box, WM_SYSCOMMAND, SC_CLOSE, 0); }},
};

TEST_F(AboutBoxTest, DeletesItsFontsAndPictureHoweverItEnds)
{
    for (const EndCase& c : kEndCases) {
        SCOPED_TRACE(c.what);
        std::vector<HGDIOBJ> made;
        RunAboutBox([&](HWND box) {
            Pointer(box, WM_MOUSEMOVE, IDC_ABOUT_WEBPAGE);
            made.push_back(LookOf(box, IDC_ABOUT_WEBPAGE).font);
            made.push_back(LookOf(box, IDC_ABOUT_TITLE).font);
            made.push_back((HGDIOBJ)SendDlgItemMessageA(box, IDC_ABOUT_PICTURE, STM_GETIMAGE,
                                                        IMAGE_BITMAP, 0));
            const DWORD types[] = {OBJ_FONT, OBJ_FONT, OBJ_BITMAP};
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(GetObjectType(made[i]), types[i]) << i;
            Pointer(box, WM_MOUSEMOVE, kNowhere);
            c.end(box);
        });
        ASSERT_EQ(made.size(), 3u);
        for (HGDIOBJ object : made)
            EXPECT_EQ(GetObjectType(object), 0u) << object;
    }
}

} // namespace
