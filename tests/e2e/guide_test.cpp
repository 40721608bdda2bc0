// The user's guide viewer as a process of its own: one viewer at a time,
// however two starts are timed, never while the setup program runs, its
// topic list and read-only view, the layout, About and Exit, the focus it
// gives back on activation under an active caption, and F1 in the organiser
// starting it from the program's folder.
#include "harness.h"
#include "unixcommands.h"

#include "../../guide/guide.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace {

// The order counts: row i of the viewer's list must carry title i, and the heading of that row's
// text is checked against the same title in spaced capitals.
const char* const kTitles[] = {
    "What is Quillory?",  "Features",        "How to start?",   "Interface", "Work with books",
    "Work with sections", "Work with notes", "Tips and tricks", "Feedback",
};
const int kTopicCount = sizeof kTitles / sizeof kTitles[0];

// The viewer is taken from the organiser's own folder by cutting the path at its last backslash:
// "C:\out\APP.EXE" gives "C:\out\QY-HELP.EXE".
std::string ViewerPath()
{
    std::string organiser = WindowsPath(QY_ORGANISER_EXE);
    return organiser.substr(0, organiser.rfind('\\')) + "\\QY-HELP.EXE";
}

DWORD ProcessOf(HWND window)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    return processId;
}

// Walks the top-level windows by class, each search going on behind the window found last. Hidden
// windows are found too, so an empty result means that no viewer window exists at all.
std::vector<HWND> ViewerWindows()
{
    std::vector<HWND> windows;
    for (HWND window = FindWindowExA(NULL, NULL, GUIDE_CLASS, NULL); window;
         window = FindWindowExA(NULL, window, GUIDE_CLASS, NULL))
        windows.push_back(window);
    return windows;
}

// Gives NULL until the process has created its window, so it can be polled while a viewer starts.
HWND ViewerWindowOf(DWORD processId)
{
    for (HWND window : ViewerWindows())
        if (ProcessOf(window) == processId)
            return window;
    return NULL;
}

// A viewer the test started, ended however the test leaves, as only one
// viewer may run.
struct Viewer {
    // Without waitForWindow the constructor returns right after the start, for viewers that are
    // expected to end or be refused. The window then stays NULL, as it does after a failed start,
    // so a test checks the window or the process handle before it goes on.
    explicit Viewer(bool waitForWindow = true)
    {
        std::string path = ViewerPath();
        // The quotes keep a path with spaces together as one argument. CreateProcessA takes a
        // writable buffer for the command line, hence a string of its own.
        std::string commandLine = "\"" + path + "\"";
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        if (!CreateProcessA(path.c_str(), &commandLine[0], NULL, NULL, FALSE, 0, NULL, NULL,
                            &startup, &process.info) ||
            !waitForWindow)
            return;
        DWORD processId = process.info.dwProcessId;
        // Each look stores its result in the member, which therefore holds the window once the
        // wait succeeds. Visibility is asked for as well because a window exists before it is
        // shown.
        WaitUntil([&] {
            window = ViewerWindowOf(processId);
            return window && IsWindowVisible(window);
        });
        // Lets the viewer get through its start-up work and reach its wait for input before the
        // test sends it anything.
        WaitForInputIdle(process.info.hProcess, 30000);
    }
    ~Viewer()
    {
        StopOrganiser(process);
    }
    HWND List() const
    {
        return GetDlgItem(window, IDC_TOPIC_LIST);
    }
    HWND View() const
    {
        return GetDlgItem(window, IDC_TOPIC_VIEW);
    }
    // The harness type is used so that WaitForExit and StopOrganiser work on a viewer as well. Its
    // own window member is not filled in here; the viewer's window is in the member below.
    OrganiserProcess process;
    HWND window = NULL;
};

// A block of memory in another process, for the list view messages that
// carry a pointer.
class RemoteBlock {
  public:
    RemoteBlock(HWND window, size_t size)
    {
        // Allocating and freeing need the operation right, the two copying calls the read and
        // write rights.
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE,
                               ProcessOf(window));
        // If the process cannot be opened or the memory not be had, the address stays NULL, and
        // Write and Read then report false instead of copying.
        if (process_)
            address_ = (char*)VirtualAllocEx(process_, NULL, size, MEM_COMMIT, PAGE_READWRITE);
    }
    ~RemoteBlock()
    {
        // The block is freed through the process handle, so this comes before the handle is
        // closed. MEM_RELEASE demands a size of 0 and gives back the whole allocation.
        if (address_)
            VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
        if (process_)
            CloseHandle(process_);
    }
    char* Address() const
    {
        return address_;
    }
    bool Write(const void* data, size_t size)
    {
        return address_ && WriteProcessMemory(process_, address_, data, size, NULL);
    }
    bool Read(void* data, size_t size)
    {
        return address_ && ReadProcessMemory(process_, address_, data, size, NULL);
    }

  private:
    HANDLE process_ = NULL;
    char* address_ = NULL;
};

// The parameter is the number of the resource that holds the topic's text; the tests pass it on to
// TopicResource.
struct ListItem {
    std::string title;
    LPARAM parameter;
    int image;
};

// The item and its text buffer travel as one block: written into the viewer's process, filled
// there by the list, and read back. A failure on the way gives a title and an image index that
// match no expected row.
ListItem RemoteListItem(HWND list, int index)
{
    struct Block {
        LVITEMA item;
        char text[260];
    };
    RemoteBlock remote(list, sizeof(Block));
    Block local{};
    local.item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
    local.item.iItem = index;
    // The list follows this pointer in its own process, so it must be the remote block's address
    // plus the offset of text, not the address of the local buffer. After reading back, the title
    // is taken from local.text.
    local.item.pszText = remote.Address() + offsetof(Block, text);
    local.item.cchTextMax = sizeof local.text;
    if (!remote.Write(&local, sizeof local) ||
        !SendTo(list, LVM_GETITEMA, 0, (LPARAM)remote.Address()) ||
        !remote.Read(&local, sizeof local))
        return ListItem{"<unreadable>", 0, -1};
    return ListItem{local.text, local.item.lParam, local.item.iImage};
}

void SelectRemoteItem(HWND list, int index)
{
    LVITEMA item{};
    // The mask names the state bits to change and the state gives their new values; the same bits
    // in both switch selection and focus on and leave other states alone.
    item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
    RemoteBlock remote(list, sizeof item);
    ASSERT_TRUE(remote.Write(&item, sizeof item));
    SendTo(list, LVM_SETITEMSTATE, index, (LPARAM)remote.Address());
}

int SelectedItem(HWND list)
{
    // Starting from -1 includes row 0 in the search. The answer is also -1 when no row is
    // selected.
    return (int)SendTo(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED);
}

// The whole text of a window of another process (WM_GETTEXT is marshalled).
std::string FullText(HWND window)
{
    LRESULT length = SendTo(window, WM_GETTEXTLENGTH, 0, 0);
    // One character more than the length, for the closing null that WM_GETTEXT writes. The count
    // it returns leaves the null out, so the resize below drops it again.
    std::string text(length + 1, '\0');
    LRESULT copied = SendTo(window, WM_GETTEXT, length + 1, (LPARAM)&text[0]);
    text.resize(copied);
    return text;
}

// A topic's text as the viewer holds it among its resources.
std::string TopicResource(LPARAM resource)
{
    // Loaded as a data file, the viewer's program is mapped for its resources without any of its
    // code being run.
    HMODULE viewer = LoadLibraryExA(ViewerPath().c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (!viewer)
        return "<no viewer>";
    std::string text = "<no resource>";
    HRSRC found = FindResourceA(viewer, MAKEINTRESOURCEA(resource), RT_RCDATA);
    HGLOBAL loaded = found ? LoadResource(viewer, found) : NULL;
    // The length comes from SizeofResource, as raw resource data need not end in a null. The text
    // is copied here because the pointer is no good after FreeLibrary.
    if (loaded)
        text.assign((const char*)LockResource(loaded), SizeofResource(viewer, found));
    FreeLibrary(viewer);
    return text;
}

// "Work with books" becomes "W O R K   W I T H   B O O K S".
std::string SpacedCapitals(const std::string& title)
{
    std::string spaced;
    for (size_t i = 0; i < title.size(); ++i) {
        // A blank adds two spaces and the letter after it one more, which makes the three. "Go on"
        // runs G, " O", "  ", " O", " N" and ends as "G O   O N".
        if (i > 0)
            spaced += title[i] == ' ' ? "  " : " "; // three spaces between words
        // CharUpperA converts a single character when the pointer's high part is zero, and returns
        // it the same way. Going through BYTE keeps a negative char from being extended into those
        // high bits.
        if (title[i] != ' ')
            spaced += (char)(UINT_PTR)CharUpperA((LPSTR)(UINT_PTR)(BYTE)title[i]);
    }
    return spaced;
}

// The piece after the last break is always added: "a\r\nb" gives two lines, a text ending in a
// break gives an empty last line, and an empty text gives one empty line.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

std::string Trimmed(const std::string& line)
{
    // A line of blanks has no first character to find and gives "", so a test for an empty result
    // covers blank lines too.
    size_t first = line.find_first_not_of(' ');
    size_t last = line.find_last_not_of(' ');
    return first == std::string::npos ? "" : line.substr(first, last - first + 1);
}

// Plain text with CR LF breaks; the title in spaced capitals between two
// lines of "=", two empty lines, then the text, which names the program.
void ExpectTopicForm(const std::string& text, const std::string& title)
{
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = text[i];
        // CR and LF are accepted as a pair alone: each must have the other right beside it. A lone
        // one fails like a tab or a byte from 0x7F up.
        bool lineBreak = (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ||
                         (c == '\n' && i > 0 && text[i - 1] == '\r');
        ASSERT_TRUE(lineBreak || (c >= 0x20 && c < 0x7F)) << "byte " << i << " is " << (int)c;
    }
    std::vector<std::string> lines = SplitLines(text);
    ASSERT_GE(lines.size(), 6u);
    for (int rule : {0, 2}) {
        EXPECT_FALSE(lines[rule].empty());
        EXPECT_EQ(lines[rule].find_first_not_of('='), std::string::npos) << lines[rule];
    }
    EXPECT_EQ(Trimmed(lines[1]), SpacedCapitals(title));
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "");
    EXPECT_NE(Trimmed(lines[5]), "");
    // The search for the name begins at the first line of the text, so the heading above it does
    // not count.
    EXPECT_NE(text.find("Quillory", text.find(lines[5])), std::string::npos);
}

// The active and the focused window as the thread that owns the window sees them.
GUITHREADINFO ThreadInputOf(HWND window)
{
    // GetGUIThreadInfo refuses a structure whose size is not filled in beforehand.
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, NULL), &info);
    return info;
}

HWND FocusOf(HWND window)
{
    return ThreadInputOf(window).hwndFocus;
}

// Whether the icon control shows the system icon: its pixels on screen are
// those of the icon drawn here over the same background.
bool ShowsSystemIcon(HWND iconControl, LPCSTR icon)
{
    RECT place;
    GetWindowRect(iconControl, &place);
    const int size = 32;
    HDC screen = GetDC(NULL);
    HDC drawn = CreateCompatibleDC(screen);
    HBITMAP canvas = CreateCompatibleBitmap(screen, size, size);
    HGDIOBJ old = SelectObject(drawn, canvas);
    // The colour is taken from the control's top left pixel, so the comparison relies on the icon
    // being transparent in that corner. The other transparent parts then match as well.
    HBRUSH background = CreateSolidBrush(GetPixel(screen, place.left, place.top));
    RECT all = {0, 0, size, size};
    FillRect(drawn, &all, background);
    DrawIconEx(drawn, 0, 0, LoadIconA(NULL, icon), size, size, 0, NULL, DI_NORMAL);
    bool same = true;
    for (int y = 0; y < size && same; ++y)
        for (int x = 0; x < size && same; ++x)
            same = GetPixel(drawn, x, y) == GetPixel(screen, place.left + x, place.top + y);
    // The canvas has to leave the device context before it can be deleted.
    SelectObject(drawn, old);
    DeleteObject(background);
    DeleteObject(canvas);
    DeleteDC(drawn);
    ReleaseDC(NULL, screen);
    return same;
}

// A message box of the viewer as it shows on screen.
void ExpectMessageBox(HWND box, HWND owner, const char* caption, const char* text, LPCSTR icon,
                      LPCSTR otherIcon)
{
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(box) != FALSE; }, 10000));
    EXPECT_EQ(WindowText(box), caption);
    EXPECT_EQ(WindowText(GetDlgItem(box, 0xFFFF)), text);
    EXPECT_EQ(GetWindow(box, GW_OWNER), owner);
    HWND iconControl = GetDlgItem(box, 0x440);
    // Polled, since a box can be visible before its icon is painted. The check against the other
    // icon that follows shows that the pixel comparison can tell the two apart.
    EXPECT_TRUE(WaitUntil([&] { return ShowsSystemIcon(iconControl, icon); }));
    EXPECT_FALSE(ShowsSystemIcon(iconControl, otherIcon));
    EXPECT_NE(GetDlgItem(box, IDOK), (HWND)NULL);
    EXPECT_EQ(GetDlgItem(box, IDCANCEL), (HWND)NULL);
}

TEST(Viewer, StartsMaximizedWithTheFirstTopicSelectedAndShown)
{
    Viewer viewer;
    ASSERT_NE(viewer.window, (HWND)NULL);
    EXPECT_EQ(WindowText(viewer.window), "User's guide to Quillory");
    EXPECT_TRUE(IsZoomed(viewer.window));

    HWND list = viewer.List();
    char className[64] = "";
    GetClassNameA(list, className, sizeof className);
    EXPECT_STREQ(className, "SysListView32");
    LONG listStyle = GetWindowLongA(list, GWL_STYLE);
    const LONG listFlags = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER;
    // Masked, so that the listed styles must all be present while further ones do not matter.
    EXPECT_EQ(listStyle & listFlags, listFlags);
    ASSERT_EQ(SendTo(list, LVM_GETITEMCOUNT, 0, 0), kTopicCount);
    for (int i = 0; i < kTopicCount; ++i) {
        ListItem item = RemoteListItem(list, i);
        EXPECT_EQ(item.title, kTitles[i]);
        EXPECT_EQ(item.image, 0) << kTitles[i];
    }
    // The column is as wide as the widest title at least.
    int widest = 0;
    for (const char* title : kTitles) {
        // The list reads the string in its own process, so each title is copied there first,
        // closing null included.
        RemoteBlock text(list, 260);
        ASSERT_TRUE(text.Write(title, lstrlenA(title) + 1));
        widest =
            std::max(widest, (int)SendTo(list, LVM_GETSTRINGWIDTHA, 0, (LPARAM)text.Address()));
    }
    // Without this a measurement that failed with 0 for every title would let any column width
    // pass.
    EXPECT_GT(widest, 0);
    EXPECT_GE(SendTo(list, LVM_GETCOLUMNWIDTH, 0, 0), widest);

    EXPECT_EQ(SelectedItem(list), 0);
    EXPECT_EQ(FullText(viewer.View()), TopicResource(RemoteListItem(list, 0).parameter));
    EXPECT_EQ(FocusOf(viewer.window), list);

    HWND view = viewer.View();
    LONG viewStyle = GetWindowLongA(view, GWL_STYLE);
    const LONG viewFlags = ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL | WS_HSCROLL;
    EXPECT_EQ(viewStyle & viewFlags, viewFlags);
    EXPECT_EQ(SendTo(view, EM_GETLIMITTEXT, 0, 0), 65535);

    // The view's font is 9-point Courier New: its text stands where that font puts it.
    LOGFONTA wanted{};
    HDC screen = GetDC(NULL);
    // Points become pixels at the screen's resolution: at 96 dots per inch, 9 * 96 / 72 = 12. The
    // negative sign asks for the height of the characters rather than of the whole cell.
    wanted.lfHeight = -MulDiv(9, GetDeviceCaps(screen, LOGPIXELSY), 72);
    wanted.lfWeight = FW_NORMAL;
    wanted.lfCharSet = DEFAULT_CHARSET;
    wanted.lfOutPrecision = OUT_CHARACTER_PRECIS;
    wanted.lfClipPrecision = CLIP_CHARACTER_PRECIS;
    lstrcpyA(wanted.lfFaceName, "Courier New");
    HFONT font = CreateFontIndirectA(&wanted);
    HGDIOBJ old = SelectObject(screen, font);
    std::string text = FullText(view);
    // The three breaks in a row end the second rule and the two empty lines; the text begins after
    // their six characters.
    size_t body = text.find("\r\n\r\n\r\n") + 6;
    std::string words = text.substr(body, 24);
    SIZE extent{};
    GetTextExtentPoint32A(screen, words.c_str(), (int)words.size(), &extent);
    TEXTMETRICA metrics{};
    GetTextMetricsA(screen, &metrics);
    SelectObject(screen, old);
    DeleteObject(font);
    ReleaseDC(NULL, screen);
    // The position comes back with x in the low word and y in the high word, both signed, hence
    // the casts to short below. The distance over the same characters must equal the width
    // measured here with the wanted font.
    LRESULT from = SendTo(view, EM_POSFROMCHAR, body, 0);
    LRESULT to = SendTo(view, EM_POSFROMCHAR, body + words.size(), 0);
    LRESULT below = SendTo(view, EM_POSFROMCHAR, text.find("\r\n", body) + 2, 0);
    EXPECT_EQ((short)LOWORD(to) - (short)LOWORD(from), extent.cx) << words;
    EXPECT_EQ((short)HIWORD(below) - (short)HIWORD(from), metrics.tmHeight);
}

TEST(Viewer, EachTopicShowsItsOwnTextFromTheFirstLineAndCannotBeChanged)
{
    Viewer viewer;
    ASSERT_NE(viewer.window, (HWND)NULL);
    HWND list = viewer.List(), view = viewer.View();
    // Backwards, so that every topic is a change of selection.
    for (int i = kTopicCount - 1; i >= 0; --i) {
        SCOPED_TRACE(kTitles[i]);
        // Scrolled down beforehand, so that a first visible line of 0 after the selection shows
        // that the change of topic went back to the top.
        SendTo(view, EM_LINESCROLL, 0, 3);
        SelectRemoteItem(list, i);
        EXPECT_EQ(SelectedItem(list), i);
        std::string text = FullText(view);
        EXPECT_EQ(text, TopicResource(RemoteListItem(list, i).parameter));
        ExpectTopicForm(text, kTitles[i]);
        EXPECT_EQ(SendTo(view, EM_GETFIRSTVISIBLELINE, 0, 0), 0);

        // Typing, deleting and pasting are sent straight to the view, past the question of which
        // window has the focus.
        SendTo(view, WM_CHAR, 'x', 1);
        SendTo(view, WM_KEYDOWN, VK_DELETE, 1);
        SendTo(view, WM_PASTE, 0, 0);
        EXPECT_EQ(FullText(view), text);
    }
}

struct ForwardCase {
    const char* name;
    int prepare; // ShowWindow command, or -1 for none
    bool foregroundAfter;
};

TEST(Viewer, SecondStartBringsTheFirstForwardMaximizedAndEnds)
{
    const ForwardCase cases[] = {
        {"behind another window", -1, true},
        {"hidden", SW_HIDE, true},
        // Shown maximized, which activates it; it is never put to the foreground.
        {"minimized", SW_MINIMIZE, true},
    };
    Viewer first;
    ASSERT_NE(first.window, (HWND)NULL);
    OtherWindow other;
    for (const ForwardCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what the case before did, so that each case starts from a visible, maximized
        // window.
        ShowWindow(first.window, SW_SHOWMAXIMIZED);
        if (c.prepare >= 0)
            ShowWindow(first.window, c.prepare);
        // With another window in front, the viewer's return to the foreground can be put down to
        // the second start.
        ASSERT_TRUE(other.TakeForeground());

        Viewer second(false);
        ASSERT_NE(second.process.info.hProcess, (HANDLE)NULL);
        EXPECT_EQ(WaitForExit(second.process), 0u);
        EXPECT_EQ(ViewerWindows(), std::vector<HWND>{first.window});
        EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(first.window) != FALSE; }));
        EXPECT_TRUE(IsZoomed(first.window));
        EXPECT_FALSE(IsIconic(first.window));
        // The outcome of the wait is compared with the expectation: a case with false would pass
        // only after the full 5 seconds without the window coming forward.
        EXPECT_EQ(WaitUntil([&] { return GetForegroundWindow() == first.window; }, 5000),
                  c.foregroundAfter);
    }
}

// Two viewers started at the same moment: one goes on with its window, the
// other brings it forward and ends with 0.
TEST(Viewer, OfTwoViewersStartedAtOnceOneSurvives)
{
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        // Both go out of scope at the end of the round, so the next round does not meet a viewer
        // left over from this one.
        Viewer first(false), second(false);
        Viewer* twins[] = {&first, &second};
        ASSERT_NE(first.process.info.hProcess, (HANDLE)NULL);
        ASSERT_NE(second.process.info.hProcess, (HANDLE)NULL);
        Viewer* ended = NULL;
        // Each look asks both processes without waiting. If both have ended, the second is
        // recorded, and the check below that the survivor still runs then fails.
        ASSERT_TRUE(WaitUntil(
            [&] {
                for (Viewer* twin : twins)
                    if (WaitForSingleObject(twin->process.info.hProcess, 0) == WAIT_OBJECT_0)
                        ended = twin;
                return ended != NULL;
            },
            20000))
            << "both viewers are still running";
        EXPECT_EQ(WaitForExit(ended->process, 0), 0u);
        Viewer* survivor = ended == twins[0] ? twins[1] : twins[0];
        EXPECT_EQ(WaitForSingleObject(survivor->process.info.hProcess, 0), (DWORD)WAIT_TIMEOUT);
        std::vector<HWND> windows = ViewerWindows();
        // Read once without polling: the survivor's window must already exist when the other
        // process has ended. The size is asserted because the first element is used next.
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_EQ(ProcessOf(windows[0]), survivor->process.info.dwProcessId);
    }
}

// Whether every channel of the colour lies between those of the two ends of
// a caption's gradient.
bool InGradient(COLORREF colour, int from, int to)
{
    COLORREF ends[] = {GetSysColor(from), GetSysColor(to)};
    // The shifts pick red, green and blue. Either end may be the brighter one, so the limits are
    // sorted: for ends of 166 and 10, a channel of 100 passes and one of 200 does not.
    for (int shift : {0, 8, 16}) {
        int channel = (colour >> shift) & 0xFF;
        int a = (ends[0] >> shift) & 0xFF, b = (ends[1] >> shift) & 0xFF;
        if (channel < std::min(a, b) || channel > std::max(a, b))
            return false;
    }
    return true;
}

// The colour of the window's caption on screen, between its title and its
// buttons, is that of an active caption and not that of an inactive one.
bool CaptionDrawnActive(HWND window)
{
    RECT place;
    GetWindowRect(window, &place);
    // Three fifths across and half a caption below the frame: for a window 1000 wide with a frame
    // of 4 and a caption of 18, the point is 600 from the left and 13 from the top.
    POINT point = {place.left + (place.right - place.left) * 3 / 5,
                   place.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2};
    HDC screen = GetDC(NULL);
    COLORREF colour = GetPixel(screen, point.x, point.y);
    ReleaseDC(NULL, screen);
    // The two gradients may overlap. A colour that fits both proves nothing and counts as not
    // active.
    return InGradient(colour, COLOR_ACTIVECAPTION, COLOR_GRADIENTACTIVECAPTION) &&
           !InGradient(colour, COLOR_INACTIVECAPTION, COLOR_GRADIENTINACTIVECAPTION);
}

// The viewer that takes the keys is the active window and draws its caption
// so from its first showing on.
TEST(Viewer, TheViewerTakesTheKeysUnderAnActiveCaption)
{
    Viewer viewer;
    ASSERT_NE(viewer.window, (HWND)NULL);
    // The key below is real keyboard input and goes to whatever has the focus, so the foreground
    // and the list's focus are settled first.
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == viewer.window; }));
    ASSERT_TRUE(WaitUntil([&] { return FocusOf(viewer.window) == viewer.List(); }));
    EXPECT_TRUE(WaitUntil([&] { return CaptionDrawnActive(viewer.window); }, 5000));
    ASSERT_TRUE(RunXdotool("key Down"));
    EXPECT_TRUE(WaitUntil([&] { return SelectedItem(viewer.List()) == 1; }));
    EXPECT_TRUE(CaptionDrawnActive(viewer.window));
}

TEST(Viewer, RefusesToRunWhileSetupRuns)
{
    // Stands in for the running setup program. The handle is kept open until the viewer has ended,
    // as a mutex disappears with its last handle.
    HANDLE setupMutex = CreateMutexA(NULL, FALSE, SETUP_MUTEX);
    ASSERT_NE(setupMutex, (HANDLE)NULL);
    Viewer viewer(false);
    ASSERT_NE(viewer.process.info.hProcess, (HANDLE)NULL);
    HWND box = FindProcessDialog(viewer.process.info.dwProcessId);
    ASSERT_NE(box, (HWND)NULL);
    ExpectMessageBox(box, NULL, "User's guide to Quillory",
                     "Quillory Setup program is running.\nPlease, close it.", IDI_EXCLAMATION,
                     IDI_ASTERISK);
    EXPECT_TRUE(ViewerWindows().empty());
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(WaitForExit(viewer.process), 1u);
    EXPECT_TRUE(ViewerWindows().empty());
    CloseHandle(setupMutex);
}

// Where a child lies in its parent's client area.
RECT PlaceOf(HWND child)
{
    RECT place;
    GetWindowRect(child, &place);
    // The rectangle is converted as two points, its top left and bottom right corners, from screen
    // to client coordinates.
    MapWindowPoints(NULL, GetParent(child), (POINT*)&place, 2);
    return place;
}

TEST(Viewer, TheListTakesAFifthOfTheWidthAndTheViewTheRest)
{
    struct SizeCase {
        int clientWidth;
        int listWidth;
        int viewWidth;
    };
    // Both widths are expected rounded down: of 499, a fifth is 99.8 and gives 99, four fifths are
    // 399.2 and give 399, together one pixel less than the client area.
    const SizeCase cases[] = {{500, 100, 400}, {499, 99, 399}};
    Viewer viewer;
    ASSERT_NE(viewer.window, (HWND)NULL);
    ShowWindow(viewer.window, SW_RESTORE);
    ASSERT_TRUE(WaitUntil([&] { return !IsZoomed(viewer.window); }));
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.clientWidth);
        RECT outer, client;
        GetWindowRect(viewer.window, &outer);
        GetClientRect(viewer.window, &client);
        // What the borders add to the width. With an outer width of 508 and a client width of 500
        // it is 8, and asking for the wanted width plus 8 gives exactly that client area.
        int frame = (outer.right - outer.left) - client.right;
        SetWindowPos(viewer.window, NULL, 0, 0, c.clientWidth + frame, 400,
                     SWP_NOMOVE | SWP_NOZORDER);
        // The wait also refreshes client, so the heights compared below are those after the
        // resize.
        ASSERT_TRUE(WaitUntil([&] {
            return GetClientRect(viewer.window, &client) && client.right == c.clientWidth;
        }));
        RECT list = PlaceOf(viewer.List()), view = PlaceOf(viewer.View());
        EXPECT_EQ(list.left, 0);
        EXPECT_EQ(list.top, 0);
        EXPECT_EQ(list.right - list.left, c.listWidth);
        EXPECT_EQ(list.bottom, client.bottom);
        EXPECT_EQ(view.left, c.listWidth);
        EXPECT_EQ(view.top, 0);
        EXPECT_EQ(view.right - view.left, c.viewWidth);
        EXPECT_EQ(view.bottom, client.bottom);
    }
}

TEST(Viewer, AboutShowsItsNoticeAndLeavesTheViewerRunning)
{
    Viewer viewer;
    ASSERT_NE(viewer.window, (HWND)NULL);
    // Posted, because a sent message would return only once the box was closed, and it is the test
    // that closes it.
    PostMessageA(viewer.window, WM_COMMAND, CMD_GUIDE_ABOUT, 0);
    HWND box = FindProcessDialog(viewer.process.info.dwProcessId);
    ASSERT_NE(box, (HWND)NULL);
    ExpectMessageBox(box, viewer.window, "About", "This is help for Quillory", IDI_ASTERISK,
                     IDI_EXCLAMATION);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
    // A wait of 0 merely looks: the process must still be running now that the box is gone.
    EXPECT_EQ(WaitForExit(viewer.process, 0), (DWORD)STILL_ACTIVE);
}

TEST(Viewer, ExitAndTheCloseBoxEndTheViewer)
{
    struct EndCase {
        const char* name;
        UINT message;
        WPARAM wParam;
    };
    const EndCase cases[] = {{"Exit", WM_COMMAND, CMD_GUIDE_EXIT}, {"close box", WM_CLOSE, 0}};
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        Viewer viewer;
        ASSERT_NE(viewer.window, (HWND)NULL);
        PostMessageA(viewer.window, c.message, c.wParam, 0);
        EXPECT_EQ(WaitForExit(viewer.process), 0u);
    }
}

// Puts the focus on a window of another process, as a click would.
void FocusInOtherProcess(HWND window)
{
    DWORD thread = GetWindowThreadProcessId(window, NULL);
    // SetFocus works on windows of the caller's own input queue, so the two threads share one for
    // the moment of the call and are parted again right after.
    AttachThreadInput(GetCurrentThreadId(), thread, TRUE);
    SetFocus(window);
    AttachThreadInput(GetCurrentThreadId(), thread, FALSE);
}

TEST(Viewer, ActivationGivesTheFocusBackToTheListOrTheView)
{
    Viewer viewer;
    ASSERT_NE(viewer.window, (HWND)NULL);
    struct FocusCase {
        const char* name;
        HWND focused;
        HWND focusedAfter;
    };
    // The view and the list keep the focus they had. The window itself is neither of them, and
    // there the list is expected to get it.
    const FocusCase cases[] = {
        {"the view", viewer.View(), viewer.View()},
        {"the list", viewer.List(), viewer.List()},
        {"the window itself", viewer.window, viewer.List()},
    };
    OtherWindow other;
    HWND settled = viewer.List(); // where the viewer put the focus when it was last activated
    for (const FocusCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetForegroundWindow(viewer.window);
        ASSERT_TRUE(WaitUntil([&] { return FocusOf(viewer.window) == settled; }));
        // The viewer may still be settling its own activation: give the
        // focus again until it stays.
        ASSERT_TRUE(WaitUntil([&] {
            FocusInOtherProcess(c.focused);
            return FocusOf(viewer.window) == c.focused;
        }));
        ASSERT_TRUE(other.TakeForeground());
        // Wine drops a deactivation that the viewer takes in only after it is
        // the foreground window again, and then activating it sends nothing:
        // bring it back once its thread has let go of its active window.
        ASSERT_TRUE(WaitUntil([&] { return ThreadInputOf(viewer.window).hwndActive == NULL; }));
        SetForegroundWindow(viewer.window);
        EXPECT_TRUE(WaitUntil([&] { return FocusOf(viewer.window) == c.focusedAfter; }))
            << "focus " << FocusOf(viewer.window) << " foreground " << GetForegroundWindow()
            << " viewer " << viewer.window << " list " << viewer.List() << " view " << viewer.View()
            << " other " << other.window;
        // The next case begins with the viewer as this one left it, so its first wait must expect
        // the focus here.
        settled = c.focusedAfter;
    }
}

std::string ImageOf(HANDLE process)
{
    // The function is looked up at run time; where it is not found, the result is a text that
    // equals no path.
    typedef BOOL(WINAPI * QueryImage)(HANDLE, DWORD, LPSTR, PDWORD);
    QueryImage query = (QueryImage)(void*)GetProcAddress(GetModuleHandleA("kernel32.dll"),
                                                         "QueryFullProcessImageNameA");
    char path[MAX_PATH] = "";
    DWORD size = MAX_PATH;
    if (!query || !query(process, 0, path, &size))
        return "<unknown>";
    return path;
}

TEST(Viewer, F1InTheOrganiserStartsTheViewerBesideIt)
{
    // A folder apart from the one ViewerPath names, so the image path checked below tells which
    // copy was started. Its name has a space in it.
    std::string folder = TestFolder() + "\\Quillory Program";
    RunningOrganiser running(StartOrganiser(folder));
    ASSERT_NE(running.process.window, (HWND)NULL);
    ASSERT_TRUE(FileExists(folder + "\\QY-HELP.EXE"));
    // The window found after F1 is simply the first viewer window there is, so none may exist
    // before.
    ASSERT_TRUE(ViewerWindows().empty());

    PostMessageA(running.process.window, WM_KEYDOWN, VK_F1, 1);
    // The two top bits mark a key that was down and is now released.
    PostMessageA(running.process.window, WM_KEYUP, VK_F1, 0xC0000001);
    HWND window = NULL;
    ASSERT_TRUE(WaitUntil([&] {
        std::vector<HWND> windows = ViewerWindows();
        window = windows.empty() ? NULL : windows[0];
        return window && IsWindowVisible(window);
    }));
    // The organiser started this viewer, so the test needs a handle of its own: query rights for
    // the image path and the exit code, SYNCHRONIZE for the wait. Held from before the close, it
    // keeps the exit code readable after the end.
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | SYNCHRONIZE, FALSE, ProcessOf(window));
    ASSERT_NE(process, (HANDLE)NULL);
    EXPECT_EQ(lstrcmpiA(ImageOf(process).c_str(), (folder + "\\QY-HELP.EXE").c_str()), 0)
        << ImageOf(process);
    // No Viewer object owns this process, so the test closes it itself.
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(process, 30000), WAIT_OBJECT_0);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(process);
}

} // namespace
