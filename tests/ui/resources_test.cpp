// The organiser's resources as the program loads them: every menu text and
// command number by position, the keys, the status-bar descriptions, the
// pictures with their sizes and hot spots, the two password dialogs, the
// version and the manifest. Mostly a guard against a mistyped text or id.
#include "harness.h"

#include <string>
#include <vector>

namespace {

// Gives the module handle of the running executable, not of a DLL. The resource lookups below go
// through it, so the resources must be linked into the test program itself. The handle is not
// reference counted and needs no release.
HINSTANCE Instance()
{
    return GetModuleHandleA(NULL);
}

// One line per menu position: "-" for a separator, "> text" for a
// sub-menu, "id text" for a command; " (state)" when greyed or checked
// (separators are always inactive, so their state says nothing).
std::vector<std::string> DescribeMenu(HMENU menu)
{
    std::vector<std::string> lines;
    // A null menu gives a count of -1, so the loop does not run and the result is empty. The
    // caller's comparison then shows the missing menu as a mismatch.
    for (int position = 0; position < GetMenuItemCount(menu); ++position) {
        // The buffer and the structure are set up anew for each position because the call
        // overwrites cch with the length of the text it returned. Carried over, a short item would
        // shrink the room for the next one.
        char text[128] = "";
        MENUITEMINFOA item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_STRING | MIIM_SUBMENU;
        item.dwTypeData = text;
        item.cch = sizeof text;
        // TRUE selects by position instead of by command id, which is the only way to reach
        // separators and sub-menus reliably. A failed call is reported, and the loop goes on with
        // the zeroed item.
        EXPECT_TRUE(GetMenuItemInfoA(menu, position, TRUE, &item)) << position;
        std::string line;
        if (item.fType & MFT_SEPARATOR)
            line = "-";
        else if (item.hSubMenu)
            line = std::string("> ") + text;
        else
            line = std::to_string(item.wID) + " " + text;
        // MFS_ENABLED is zero, so any state bit at all adds the mark: greyed and checked, but also
        // default or highlighted.
        if (!(item.fType & MFT_SEPARATOR) && item.fState != MFS_ENABLED)
            line += " (state)";
        lines.push_back(line);
    }
    return lines;
}

using Lines = std::vector<std::string>;

TEST(MenuResources, MainMenuHasEveryItemByPosition)
{
    // The loaded menu belongs to no window, so nothing but the DestroyMenu call at the end of the
    // test frees it.
    HMENU bar = LoadMenuA(Instance(), MAKEINTRESOURCEA(IDM_MAIN));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(DescribeMenu(bar),
              (Lines{"> &Main", "> &Edit", "> &Books", "> &Sections", "> &Notes", "> &Help"}));
    // One row per top-level menu, in the order of the bar. The texts include the & of the access
    // key and the tab before the shortcut. The \x85 is the ellipsis of Windows code page 1252, so
    // that comparison depends on the ANSI code page the menu text is converted to.
    const Lines expected[] = {
        {"101 &Save all modified books\tCtrl+S", "102 Save &book as...", "-",
         "103 Sea&rch...\tCtrl+T", "-", "108 E&xit"},
        {"111 &Undo\tCtrl+Z", "213 &Redo\tCtrl+Y", "-", "112 Cu&t\tCtrl+X", "113 &Copy\tCtrl+C",
         "114 &Paste\tCtrl+V", "116 &Select all\tCtrl+A", "-", "115 Paste &date/time\tCtrl+D"},
        {"121 Create &new book\tCtrl+B", "122 &Open book\tCtrl+O", "123 &Close book\tCtrl+W", "-",
         "126 Set &password", "215 Earlier &versions\x85"},
        {"131 &Add new\tCtrl+1", "-", "132 &Delete\tCtrl+Del", "-", "133 &Move to\tCtrl+M",
         "134 &Copy to\tCtrl+N"},
        {"141 &Add new\tCtrl+2", "-", "142 &Delete\tCtrl+Del", "-", "143 &Move to\tCtrl+M",
         "144 &Copy to\tCtrl+N", "-", "145 &Save to file", "146 &Load from file", "-",
         "147 &Find text\tCtrl+F", "148 &Replace text\tCtrl+H", "-", "149 Fo&nt", "> C&olors", "-",
         "160 Open &URL in www-browser\tCtrl+L", "-", "212 &Word wrap"},
        {"161 &User's guide\tF1", "162 &About"},
    };
    for (int position = 0; position < 6; ++position)
        EXPECT_EQ(DescribeMenu(GetSubMenu(bar, position)), expected[position]) << position;

    // Reaches the colour menu through the program's own position constants, so they are tested
    // along with the menu. GetSubMenu returns null for a position without a sub-menu, and the
    // check that follows catches a wrong constant at either level.
    HMENU colours = GetSubMenu(GetSubMenu(bar, MENU_POS_NOTES), MENU_POS_COLORS);
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(DescribeMenu(colours),
              (Lines{"151 Black on White", "152 Green on Black", "153 Light-blue on Brown",
                     "154 Yellow on Blue", "155 Light-blue on Blue", "156 Black on Grey"}));
    // Destroys the sub-menus as well, which is why the handles from GetSubMenu are never destroyed
    // on their own.
    DestroyMenu(bar);
}

TEST(MenuResources, ContextMenusHoldTheirItemsInSubMenuZero)
{
    // Some commands appear here under other texts than in the main menu, for instance 123 as
    // "Close this book" and 148 with its access key on another letter, so these lists cannot be
    // derived from the main menu's.
    const struct {
        int resource;
        Lines items;
    } cases[] = {
        {IDM_SHORTCUT_BOOK,
         {"205 &Rename book\tF2", "-", "123 &Close this book\tCtrl+W", "-",
          "103 &Search...\tCtrl+T", "126 Set &password"}},
        {IDM_SHORTCUT_SECTION,
         {"205 &Rename\tF2", "-", "132 &Delete\tCtrl+Del", "-", "133 &Move to\tCtrl+M",
          "134 &Copy to\tCtrl+N", "-", "103 &Search...\tCtrl+T"}},
        {IDM_SHORTCUT_NOTE,
         {"205 &Rename\tF2", "-", "142 &Delete\tCtrl+Del", "-", "143 &Move to\tCtrl+M",
          "144 &Copy to\tCtrl+N", "-", "145 &Save to file", "146 &Load from file", "-",
          "147 &Find text\tCtrl+F", "148 Re&place text\tCtrl+H"}},
    };
    for (const auto& c : cases) {
        HMENU menu = LoadMenuA(Instance(), MAKEINTRESOURCEA(c.resource));
        ASSERT_NE(menu, nullptr) << c.resource;
        // A menu resource loads as a bar, while a pop-up needs a sub-menu. Each resource is
        // therefore a bar with exactly one entry, and the real items hang below position 0.
        EXPECT_EQ(GetMenuItemCount(menu), 1) << c.resource;
        EXPECT_EQ(DescribeMenu(GetSubMenu(menu, 0)), c.items) << c.resource;
        DestroyMenu(menu);
    }
}

TEST(KeyResources, AcceleratorTableMapsEachKeyToItsCommand)
{
    HACCEL table = LoadAcceleratorsA(Instance(), MAKEINTRESOURCEA(IDA_MAIN));
    ASSERT_NE(table, nullptr);
    // With FVIRTKEY the key field holds a virtual-key code instead of a character. For letters and
    // digits that code is the upper-case letter or the digit itself, so 'T' and '1' can be written
    // directly.
    const BYTE ctrl = FVIRTKEY | FCONTROL;
    // Ctrl+Del, Ctrl+M and Ctrl+N send 201, 202 and 203, not the menu's numbers. The menus show
    // each of these keys twice, for sections (132, 133, 134) and for notes (142, 143, 144), and
    // one key can carry only one command.
    const ACCEL expected[] = {
        {ctrl, 'T', 103}, {ctrl, 'X', 112},       {ctrl, 'C', 113},       {ctrl, 'V', 114},
        {ctrl, 'D', 115}, {ctrl, 'O', 122},       {ctrl, '1', 131},       {ctrl, VK_DELETE, 201},
        {ctrl, 'M', 202}, {ctrl, 'N', 203},       {ctrl, '2', 141},       {ctrl, 'F', 147},
        {ctrl, 'H', 148}, {FVIRTKEY, VK_F1, 161}, {FVIRTKEY, VK_F6, 204}, {FVIRTKEY, VK_F2, 205},
        {ctrl, 'A', 116}, {ctrl, 'L', 160},       {ctrl, 'W', 123},       {ctrl, 'B', 121},
        {ctrl, 'S', 101},
    };
    // The keys added to the ones above, after them: find again, the
    // context menu, undo, redo and find previous.
    const ACCEL added[] = {
        {FVIRTKEY, VK_F3, CMD_FIND_AGAIN},
        {FVIRTKEY | FSHIFT, VK_F10, CMD_CONTEXT_MENU},
        {FVIRTKEY, VK_APPS, CMD_CONTEXT_MENU},
        {ctrl, 'Z', CMD_UNDO},
        {ctrl, 'Y', CMD_REDO},
        {ctrl | FSHIFT, 'Z', CMD_REDO},
        {FVIRTKEY | FSHIFT, VK_F3, CMD_FIND_PREVIOUS},
    };
    // Both lists are joined because the table is compared entry by entry: 21 keys and then 7 more,
    // 28 in all. A new key must be added here at the same position as in the resource.
    std::vector<ACCEL> all(std::begin(expected), std::end(expected));
    all.insert(all.end(), std::begin(added), std::end(added));
    const int count = (int)all.size();
    // Without a buffer the call only returns the number of entries. A wrong count ends the test
    // here, before the loop pairs entries that do not belong together.
    ASSERT_EQ(CopyAcceleratorTableA(table, NULL, 0), count);
    std::vector<ACCEL> entries(count);
    ASSERT_EQ(CopyAcceleratorTableA(table, entries.data(), count), count);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(entries[i].fVirt, all[i].fVirt) << "entry " << i;
        EXPECT_EQ(entries[i].key, all[i].key) << "entry " << i;
        EXPECT_EQ(entries[i].cmd, all[i].cmd) << "entry " << i;
    }
    DestroyAcceleratorTable(table);
}

std::string LoadText(UINT id)
{
    // The buffer starts out empty, so an id without a string gives "" and shows up as a mismatch
    // in the caller. Texts over 255 characters would be cut.
    char text[256] = "";
    LoadStringA(Instance(), id, text, sizeof text);
    return text;
}

TEST(StringResources, EveryMenuCommandHasItsDescription)
{
    // A description is stored under the same number as its command, so the command id serves
    // directly as the string id. Renumbering a command means moving its string too.
    const struct {
        UINT command;
        const char* description;
    } cases[] = {
        {101, "Saves all modified books"},
        {102, "Saves selected book in another file"},
        {103, "Searches text in books and sections"},
        {108, "Closes Quillory"},
        {111, "Undo last text operation"},
        {112, "Cuts selected text to clipboard"},
        {113, "Copies selected text to clipboard"},
        {114, "Pastes text from clipboard"},
        {115, "Pastes date/time"},
        {116, "Highlights whole text in Textbox"},
        {121, "Creates a new book"},
        {122, "Opens an existing book"},
        {123, "Closes selected book"},
        {126, "Sets or changes password for selected book"},
        {131, "Adds new section to selected book or section"},
        {132, "Deletes selected section"},
        {133, "Moves selected section to another section or book"},
        {134, "Copies selected section to another section or book"},
        {141, "Adds new note to selected book or section"},
        {142, "Deletes selected note"},
        {143, "Moves selected note to another section or book"},
        {144, "Copies selected note to another section or book"},
        {145, "Saves selected note to a separate text file"},
        {146, "Loads text to selected note from a text file"},
        {147, "Searches text in selected note"},
        {148, "Replaces text in selected note"},
        {149, "Changes font for Textbox"},
        {160, "Opens highlighted www-link in www-browser"},
        {161, "How to work with Quillory"},
        {162, "Information about author, program version, etc."},
        {CMD_WORD_WRAP, "Wraps long lines at the edge of Textbox"},
        {CMD_REDO, "Redo last undone operation"},
        {CMD_EARLIER_VERSIONS,
         "Lists earlier versions of selected book to open, restore or delete"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoadText(c.command), c.description) << c.command;
}

TEST(StringResources, SchemesAndRenameHaveNoDescription)
{
    for (UINT command : {151u, 152u, 153u, 154u, 155u, 156u, 205u}) {
        char text[64] = "";
        // LoadStringA returns the number of characters copied, and 0 when there is no such string.
        // The colour schemes 151 to 156 and the rename command 205 must stay without one.
        EXPECT_EQ(LoadStringA(Instance(), command, text, sizeof text), 0) << command;
    }
}

// The sizes of the images in an icon resource, from its group directory.
std::vector<int> IconSizes(int id)
{
    HRSRC found = FindResourceA(Instance(), MAKEINTRESOURCEA(id), RT_GROUP_ICON);
    if (!found)
        return {};
    // The pointer leads into the loaded module's own memory, so it stays valid while the program
    // runs and must not be freed.
    const BYTE* group = static_cast<const BYTE*>(LockResource(LoadResource(Instance(), found)));
    std::vector<int> sizes;
    // The directory starts with three 16-bit little-endian words, the last of which, at offset 4,
    // is the number of images. Bytes 2 and 0 there give 2 | 0 << 8 = 2.
    const int count = group[4] | group[5] << 8;
    for (int i = 0; i < count; ++i) {
        // Entries of 14 bytes follow the 6-byte header, so the second image is described at offset
        // 6 + 14 = 20.
        const BYTE* entry = group + 6 + 14 * i; // width, height, colours, ...
        EXPECT_EQ(entry[0], entry[1]) << "icon " << id << " image " << i << " is not square";
        // One byte cannot hold 256, so the format stores that size as 0.
        sizes.push_back(entry[0] ? entry[0] : 256);
    }
    return sizes;
}

TEST(PictureResources, IconsHaveTheirSizes)
{
    // The sizes are compared in directory order, so the 32-pixel image has to come before the
    // 16-pixel one.
    EXPECT_EQ(IconSizes(IDI_PROGRAM), (std::vector<int>{32, 16}));
    // Relies on the icon ids from IDI_BOOK to IDI_NOTE_OPEN being consecutive. An id placed
    // between them is tested too and must be a single 16-pixel icon.
    for (int id = IDI_BOOK; id <= IDI_NOTE_OPEN; ++id) {
        EXPECT_EQ(IconSizes(id), (std::vector<int>{16})) << id;
        EXPECT_NE(LoadImageA(Instance(), MAKEINTRESOURCEA(id), IMAGE_ICON, 16, 16, 0), nullptr)
            << id;
    }
}

TEST(PictureResources, CursorsHaveTheirHotSpots)
{
    const struct {
        int id;
        DWORD x, y;
    } cases[] = {
        {IDCUR_SPLITTER, 15, 12},
        {IDCUR_COPY, 0, 0},
        {IDCUR_NODROP, 15, 15},
        {IDCUR_BUSY, 16, 16},
    };
    for (const auto& c : cases) {
        // LoadCursorA returns a shared cursor that the system keeps, so it is not destroyed here.
        HCURSOR cursor = LoadCursorA(Instance(), MAKEINTRESOURCEA(c.id));
        ASSERT_NE(cursor, nullptr) << c.id;
        ICONINFO info{};
        // GetIconInfo creates new copies of the cursor's bitmaps, which the caller owns. That is
        // why they are deleted at the end of each pass.
        ASSERT_TRUE(GetIconInfo(cursor, &info)) << c.id;
        EXPECT_FALSE(info.fIcon) << c.id;
        EXPECT_EQ(info.xHotspot, c.x) << c.id;
        EXPECT_EQ(info.yHotspot, c.y) << c.id;
        BITMAP mask{};
        GetObjectA(info.hbmMask, sizeof mask, &mask);
        // Only the width is checked, because the mask of a monochrome cursor is twice as high as
        // the cursor: it holds the AND mask above the XOR mask.
        EXPECT_EQ(mask.bmWidth, 32) << c.id;
        DeleteObject(info.hbmMask);
        // A monochrome cursor has no colour bitmap, so this handle may be null.
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
    }
}

TEST(PictureResources, ToolbarStripHoldsNineteenImagesOnTheButtonFace)
{
    // LR_CREATEDIBSECTION keeps the colour depth of the resource. Without it the bitmap would be
    // converted for the display, and the test for 4 bits per pixel would say nothing about the
    // resource.
    HBITMAP strip = static_cast<HBITMAP>(LoadImageA(Instance(), MAKEINTRESOURCEA(IDB_TOOLBAR),
                                                    IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(strip, nullptr);
    DIBSECTION dib{};
    // GetObjectA fills a whole DIBSECTION only for a bitmap that is a DIB section, so the returned
    // size confirms that too.
    ASSERT_EQ(GetObjectA(strip, sizeof dib, &dib), (int)sizeof dib);
    EXPECT_EQ(dib.dsBm.bmWidth, 19 * 16);
    EXPECT_EQ(dib.dsBm.bmHeight, 16);
    EXPECT_EQ(dib.dsBm.bmBitsPixel, 4);
    // The unused last image is all background: light grey, the colour the
    // toolbar maps to its button face.
    HDC dc = CreateCompatibleDC(NULL);
    // GetPixel reads through a device context, so the strip has to be selected into one. The old
    // bitmap is put back before the clean-up because a bitmap cannot be deleted while it is
    // selected.
    HGDIOBJ old = SelectObject(dc, strip);
    // The last of the 19 images covers x from 18 * 16 = 288 to 303. Its top left and bottom right
    // corners stand for the whole image.
    EXPECT_EQ(GetPixel(dc, 18 * 16, 0), RGB(192, 192, 192));
    EXPECT_EQ(GetPixel(dc, 18 * 16 + 15, 15), RGB(192, 192, 192));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(strip);
}

// --- the password dialogs --------------------------------------------------------

INT_PTR CALLBACK KeepDialog(HWND, UINT message, WPARAM, LPARAM)
{
    // Returning TRUE for WM_INITDIALOG lets the dialog manager set the default focus, and FALSE
    // for other messages leaves them to its standard handling. The controls thus keep what the
    // template gave them.
    return message == WM_INITDIALOG;
}

// What the template should give for one control. The numbers in units are a place and a size,
// although RECT names its last two fields right and bottom.
struct ControlLayout {
    int id;
    const char* className;
    const char* text;
    DWORD style; // the control's own style bits and WS_TABSTOP
    RECT units;  // x, y, width, height in dialog units
};

// What one dialog should look like. The order of controls matters, since the test walks the real
// child windows in step with the list.
struct DialogLayout {
    int resource;
    const char* caption;
    SIZE units;
    std::vector<ControlLayout> controls; // in template order
};

const DWORD kPasswordEdit = ES_LEFT | ES_PASSWORD | ES_AUTOHSCROLL | WS_TABSTOP;
// BS_CHECKBOX does not change its mark when clicked, unlike BS_AUTOCHECKBOX, so code that handles
// the click has to set it.
const DWORD kCheckBox = BS_CHECKBOX | WS_TABSTOP;

const DialogLayout kDialogs[] = {
    {IDD_PASSWORD_PROMPT,
     "Password",
     {240, 108},
     {
         {105, "Static", "", SS_LEFT | SS_SUNKEN, {4, 68, 232, 36}},
         {1, "Button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, {184, 40, 50, 14}},
         {2, "Button", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, {184, 8, 50, 14}},
         {102, "Button", "Enter password to open file", BS_GROUPBOX, {4, 4, 176, 60}},
         {101, "Edit", "", kPasswordEdit, {8, 28, 168, 12}},
         {103, "Button", "Mask password", kCheckBox, {12, 44, 80, 12}},
         {104, "Static", "File: ", SS_LEFT | SS_SUNKEN, {8, 76, 224, 20}},
     }},
    // The row where the password is typed again (113, 114) is 24 units high:
    // what lies below it is that much lower than with one box.
    {IDD_SET_PASSWORD,
     "Set or change password for book",
     {231, 147 + 24},
     {
         {104, "Button", "Password", BS_GROUPBOX, {8, 4, 164, 104 + 24}},
         {105, "Static", "Type your password here:", SS_LEFT, {16, 68, 88, 8}},
         {106, "Edit", "", kPasswordEdit, {16, 76, 148, 12}},
         {114, "Static", "Type it again:", SS_LEFT, {16, 92, 88, 8}},
         {113, "Edit", "", kPasswordEdit, {16, 100, 148, 12}},
         {109, "Button", "Mask password", kCheckBox, {16, 92 + 24, 80, 12}},
         {1, "Button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, {176, 72, 50, 20}},
         {2, "Button", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, {176, 8, 50, 20}},
         {111,
          "Static",
          "Here you can enter a password to protect selected book from unauthorized "
          "access.\n\nIf you want to remove an existing password \njust leave this editbox "
          "blank.",
          SS_CENTER,
          {16, 16, 148, 48}},
         {112,
          "Static",
          "\nPassword length must be from 1 to 15 characters.",
          SS_CENTER,
          {8, 112 + 24, 164, 28}},
     }},
};

// The dialog manager converts a control's place and its size each on its
// own, so the far edge is the converted place plus the converted size.
RECT UnitsToPixels(HWND dialog, RECT units)
{
    // Each conversion rounds by itself. If 5 units come to 7.5 pixels and round to 8, a control at
    // 5 with width 5 ends at 8 + 8 = 16, while converting the edge at 10 units in one go would
    // give 15.
    RECT pixels = units; // left, top, width, height
    MapDialogRect(dialog, &pixels);
    return RECT{pixels.left, pixels.top, pixels.left + pixels.right, pixels.top + pixels.bottom};
}

TEST(DialogResources, PasswordDialogsCarryTheirControlsInTemplateOrder)
{
    for (const DialogLayout& layout : kDialogs) {
        // Adds the dialog's id to any failure message in this pass, as the trace in the inner loop
        // does for the control.
        SCOPED_TRACE("dialog " + std::to_string(layout.resource));
        // A modeless dialog is used because the call returns at once, while a modal one would wait
        // for a user. It has to be ended with DestroyWindow.
        HWND dialog =
            CreateDialogParamA(Instance(), MAKEINTRESOURCEA(layout.resource), NULL, KeepDialog, 0);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(ControlText(dialog), layout.caption);
        const DWORD frame = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
        // Only the listed bits are required, and other style bits may be set as well.
        EXPECT_EQ(GetWindowLongA(dialog, GWL_STYLE) & frame, frame);

        LOGFONTA font{};
        // The LOGFONT holds the face name that was asked for, even if Windows draws with a
        // substitute. The font also decides how many pixels a dialog unit is, so another font
        // would shift the whole layout.
        GetObjectA((HFONT)SendMessageA(dialog, WM_GETFONT, 0, 0), sizeof font, &font);
        EXPECT_STREQ(font.lfFaceName, "MS Sans Serif");
        RECT client{};
        GetClientRect(dialog, &client);
        // The size in a template is that of the client area, without caption and frame. With the
        // place at 0, 0 the right and bottom values are simply the width and height.
        RECT size = UnitsToPixels(dialog, {0, 0, layout.units.cx, layout.units.cy});
        EXPECT_EQ(client.right, size.right);
        EXPECT_EQ(client.bottom, size.bottom);

        // The dialog manager creates the controls in template order, and GW_CHILD followed by
        // GW_HWNDNEXT visits them in that order. It is also the order in which the Tab key moves,
        // so a swapped pair is a change the user notices.
        HWND control = GetWindow(dialog, GW_CHILD);
        for (const ControlLayout& c : layout.controls) {
            SCOPED_TRACE("control " + std::to_string(c.id));
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(GetDlgCtrlID(control), c.id);
            char className[32] = "";
            GetClassNameA(control, className, sizeof className);
            // Window class names are not case sensitive, so the comparison is not either.
            EXPECT_STRCASEEQ(className, c.className);
            EXPECT_EQ(ControlText(control), c.text);
            // The low 16 bits belong to the control's class and WS_TABSTOP lies just above them.
            // The mask drops general bits such as WS_CHILD and WS_VISIBLE, which the table does
            // not list.
            EXPECT_EQ(GetWindowLongA(control, GWL_STYLE) & (0xFFFF | WS_TABSTOP), c.style);
            RECT place{};
            GetWindowRect(control, &place);
            // GetWindowRect gives screen coordinates, while the layout counts from the dialog's
            // client area. The RECT is passed as two points, its top left and bottom right
            // corners, hence the 2.
            MapWindowPoints(NULL, dialog, reinterpret_cast<POINT*>(&place), 2);
            RECT expected = UnitsToPixels(dialog, c.units);
            EXPECT_EQ(place.left, expected.left);
            EXPECT_EQ(place.top, expected.top);
            EXPECT_EQ(place.right, expected.right);
            EXPECT_EQ(place.bottom, expected.bottom);
            control = GetWindow(control, GW_HWNDNEXT);
        }
        // After the last listed control the walk must have run out of windows. Otherwise the
        // template holds a control that the table lacks.
        EXPECT_EQ(control, nullptr) << "more controls than listed";
        DestroyWindow(dialog);
    }
}

// --- version and manifest --------------------------------------------------------

std::string ResourceBytes(LPCSTR name, LPCSTR type)
{
    // A missing resource gives an empty string, which the callers turn into a failure by their own
    // assertions.
    HRSRC found = FindResourceA(Instance(), name, type);
    if (!found)
        return "";
    const char* data = static_cast<const char*>(LockResource(LoadResource(Instance(), found)));
    // The size is passed explicitly because version data is full of zero bytes, and the string
    // would otherwise end at the first one.
    return std::string(data, SizeofResource(Instance(), found));
}

std::string Utf16(const std::string& ascii)
{
    std::string wide;
    // Puts a zero byte after each character, which is UTF-16 little-endian for plain ASCII: "Qu"
    // becomes Q, 0, u, 0. Characters beyond ASCII would come out wrong.
    for (char c : ascii)
        wide += std::string{c, '\0'};
    return wide;
}

TEST(ProgramResources, VersionNamesVaskorQuilloryOneZero)
{
    std::string version = ResourceBytes(MAKEINTRESOURCEA(VS_VERSION_INFO), RT_VERSION);
    // The fixed part of the version block begins with the value 0xFEEF04BD, stored low byte first.
    // Searching for it avoids working out the length of the header in front.
    const std::string signature("\xBD\x04\xEF\xFE", 4);
    size_t fixed = version.find(signature);
    ASSERT_NE(fixed, std::string::npos);
    VS_FIXEDFILEINFO info;
    // Copied instead of cast, because the place found in the string need not be aligned for the
    // structure.
    memcpy(&info, version.data() + fixed, sizeof info);
    // The upper half of the word is the major number and the lower half the minor one, so
    // 0x00010000 means 1.0. The LS word holds the last two numbers, and 0 stands for .0.0.
    EXPECT_EQ(info.dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(info.dwFileVersionLS, 0u);
    EXPECT_EQ(info.dwProductVersionMS, 0x00010000u);
    // Version strings are stored as UTF-16, so each text is converted before the search. Names and
    // values are looked for separately, anywhere in the block, so the test does not show which
    // value belongs to which name.
    for (const char* text : {"CompanyName", "Vaskor", "ProductName", "Quillory", "1.0.0.0"})
        EXPECT_NE(version.find(Utf16(text)), std::string::npos) << text;
}

TEST(ProgramResources, ManifestAsksForCommonControlsSixWithoutExecutionLevel)
{
    std::string manifest = ResourceBytes(CREATEPROCESS_MANIFEST_RESOURCE_ID, RT_MANIFEST);
    ASSERT_FALSE(manifest.empty());
    size_t name = manifest.find("name=\"Microsoft.Windows.Common-Controls\"");
    ASSERT_NE(name, std::string::npos);
    // Goes back from the name to the start of its element and forward to the closing "/>". The
    // version and architecture are then looked up in that element alone, so another
    // assemblyIdentity in the manifest cannot satisfy the test.
    size_t start = manifest.rfind("<assemblyIdentity", name);
    std::string identity = manifest.substr(start, manifest.find("/>", name) - start);
    EXPECT_NE(identity.find("version=\"6.0.0.0\""), std::string::npos) << identity;
    EXPECT_NE(identity.find("processorArchitecture=\"x86\""), std::string::npos) << identity;
    // Without an execution level Windows keeps file virtualisation on.
    EXPECT_EQ(manifest.find("<requestedExecutionLevel"), std::string::npos);
    // The trustInfo element is the one that encloses an execution level, so it must be absent as
    // well.
    EXPECT_EQ(manifest.find("<trustInfo"), std::string::npos);
}

} // namespace
