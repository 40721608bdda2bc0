// The real organiser, started twice: a colour scheme chosen in one run is
// stored at its end and is the scheme of the next run; and the user's guide
// is started from a program folder whose name holds a space.
#include "harness.h"
#include "memorybook.h"

#include <string>

namespace {

// Started under the name of a program the organiser runs, this test program
// stands in for it: it leaves "<its path>.ran" beside itself and ends at once.
const bool kStandIn = [] {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(NULL, path, MAX_PATH);
    const char* name = strrchr(path, '\\');
    name = name ? name + 1 : path;
    if (lstrcmpiA(name, "QY-HELP.EXE") != 0 && lstrcmpiA(name, "Help.exe") != 0)
        return false;
    std::string mark = std::string(path) + ".ran";
    HANDLE file = CreateFileA(mark.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    CloseHandle(file);
    ExitProcess(0);
}();

// The colour on screen just inside the bottom right corner of a window, where
// no text is drawn.
COLORREF CornerColour(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    POINT corner = {client.right - 4, client.bottom - 4};
    ClientToScreen(window, &corner);
    HDC screen = GetDC(NULL);
    COLORREF colour = GetPixel(screen, corner.x, corner.y);
    ReleaseDC(NULL, screen);
    return colour;
}

// An organiser that a failed check leaves running would refuse every later
// start (one instance at a time), so each run is ended when its test ends.
struct Organiser : RunningOrganiser {
    explicit Organiser(const std::string& folder) : RunningOrganiser(StartOrganiser(folder)) {}
    HWND Window() const
    {
        return process.window;
    }
    // Its TextBox, once WM_CREATE has made it.
    HWND TextBox() const
    {
        HWND found = NULL;
        WaitUntil([&] { return (found = FindChildWindow(process.window, "Edit")) != NULL; });
        return found;
    }
    void CloseAndWait()
    {
        PostMessageA(process.window, WM_CLOSE, 0, 0);
        EXPECT_EQ(WaitForExit(process), 0u) << "the organiser did not end";
    }
};

TEST(SettingsRestart, AChosenColourSchemeIsTheSchemeOfTheNextRun)
{
    DeleteSettingsKey();
    std::string folder = TestFolder();
    {
        Organiser first(folder);
        ASSERT_TRUE(first.Window()) << "the organiser did not open its window";
        ASSERT_TRUE(first.TextBox());
        PostMessageA(first.Window(), WM_COMMAND, MAKEWPARAM(CMD_SCHEME_GREEN_ON_BLACK, 0), 0);
        SendTo(first.Window(), WM_NULL, 0, 0);
        EXPECT_EQ(StoredSetting("ColorScheme"), "<missing>") << "settings are written at the end";
        first.CloseAndWait();
    }
    EXPECT_EQ(StoredSetting("ColorScheme"), "152");

    // TextBox shows only while an item is selected: the second run opens a
    // book from the start-up list and selects it.
    std::string book = folder + "\\colours.QY";
    MemoryBook colours{"Colours", "", {{KIND_NOTE, "note", "", 0}}};
    std::vector<uint8_t> image = EncodeMemoryBook(colours, PasswordKey{});
    ASSERT_TRUE(WriteWholeFile(book, std::string(image.begin(), image.end())));
    ASSERT_TRUE(WriteWholeFile(folder + "\\STARTUP.DAT", book + "\r\n"));
    Organiser second(folder);
    ASSERT_TRUE(second.Window()) << "the organiser did not start again";
    HWND textBox = second.TextBox();
    ASSERT_TRUE(textBox);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(textBox) != FALSE; }))
        << "the listed book was not opened and selected";
    COLORREF text, background;
    SchemeColors(CMD_SCHEME_GREEN_ON_BLACK, &text, &background);
    EXPECT_TRUE(WaitUntil([&] { return CornerColour(textBox) == background; }, 3000))
        << std::hex << "the text box shows " << CornerColour(textBox) << ", not " << background;
    second.CloseAndWait();
    EXPECT_EQ(StoredSetting("ColorScheme"), "152") << "the second run did not keep the scheme";
}

// Unquoted, the path "...\Help Test\QY-HELP.EXE" would start "...\Help.exe".
TEST(SettingsRestart, TheUsersGuideStartsFromAFolderWithASpaceInItsName)
{
    std::string base = TestFolder();
    std::string folder = base + "\\Help Test";
    Organiser organiser(folder);
    ASSERT_TRUE(organiser.Window()) << "the organiser did not open its window";
    ASSERT_TRUE(organiser.TextBox());
    char self[MAX_PATH];
    GetModuleFileNameA(NULL, self, MAX_PATH);
    ASSERT_TRUE(CopyFileA(self, (folder + "\\QY-HELP.EXE").c_str(), FALSE));
    ASSERT_TRUE(CopyFileA(self, (base + "\\Help.exe").c_str(), FALSE));

    PostMessageA(organiser.Window(), WM_COMMAND, MAKEWPARAM(CMD_USERS_GUIDE, 0), 0);
    std::string viewerMark = folder + "\\QY-HELP.EXE.ran";
    EXPECT_TRUE(WaitUntil([&] { return FileExists(viewerMark); }))
        << "the user's guide was not started";
    EXPECT_FALSE(FileExists(base + "\\Help.exe.ran")) << "the part before the space was run";
    organiser.CloseAndWait();
}

} // namespace
