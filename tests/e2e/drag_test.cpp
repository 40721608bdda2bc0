// Dragging in the real program with the real mouse: the pointer and the Ctrl
// key are driven on the X display the organiser runs on (xdotool), a note is
// moved onto a section and another copied with Ctrl held, the book is saved
// and its file holds exactly the tree the drags made.
#include "harness.h"
#include "memorybook.h"

#include <string.h>

#include <string>
#include <vector>

namespace {

// Runs xdotool, a program of the Unix side, with the arguments and waits for
// it; false when it could not be started. (A Unix program's exit code does
// not come through: the tests wait for its effect instead.)
bool XdoTool(const std::string& arguments)
{
    std::string command = "xdotool " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessA("Z:\\usr\\bin\\xdotool", &command[0], NULL, NULL, FALSE, 0, NULL, NULL,
                        &startup, &info)) {
        ADD_FAILURE() << "xdotool did not start: error " << GetLastError();
        return false;
    }
    // For a Unix program Wine gives no process handle and leaves junk in the
    // thread handle, which may be the number of a handle this test holds.
    if (info.hProcess) {
        WaitForSingleObject(info.hProcess, 30000);
        CloseHandle(info.hProcess);
        CloseHandle(info.hThread);
    }
    return true;
}

HTREEITEM Next(HWND tree, HTREEITEM item, UINT relation)
{
    return (HTREEITEM)SendTo(tree, TVM_GETNEXTITEM, relation, (LPARAM)item);
}

// The child of parent with that title, NULL when there is none.
HTREEITEM ChildTitled(HWND tree, HTREEITEM parent, const std::string& title)
{
    for (HTREEITEM child = Next(tree, parent, TVGN_CHILD); child;
         child = Next(tree, child, TVGN_NEXT))
        if (RemoteItemText(tree, child) == title)
            return child;
    return NULL;
}

// The centre of the item's label on the screen.
bool ItemOnScreen(HWND tree, HTREEITEM item, POINT* centre)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(tree, &processId);
    HANDLE process =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    if (!process)
        return false;
    RECT* remote = (RECT*)VirtualAllocEx(process, NULL, sizeof(RECT), MEM_COMMIT, PAGE_READWRITE);
    RECT rect = {};
    memcpy(&rect, &item, sizeof item); // TVM_GETITEMRECT takes the item in the rectangle
    bool read = remote && WriteProcessMemory(process, remote, &rect, sizeof rect, NULL) &&
                SendTo(tree, TVM_GETITEMRECT, TRUE, (LPARAM)remote) &&
                ReadProcessMemory(process, remote, &rect, sizeof rect, NULL);
    if (remote)
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    centre->x = (rect.left + rect.right) / 2;
    centre->y = (rect.top + rect.bottom) / 2;
    return read && ClientToScreen(tree, centre);
}

HWND CaptureOf(HWND window)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, NULL), &info);
    return info.hwndCapture;
}

// Runs the xdotool steps before (a press, a key) and then moves the pointer,
// all in one xdotool run: Wine gives no process handle to wait on, so two
// runs could reach the display in either order. Returns once the pointer is
// there.
bool PointerAt(POINT point, const std::string& before = "")
{
    return XdoTool(before + "mousemove " + std::to_string(point.x) + " " +
                   std::to_string(point.y)) &&
           WaitUntil([&] {
               POINT now;
               GetCursorPos(&now);
               return now.x == point.x && now.y == point.y;
           });
}

// Presses the button on the source, pressOffset pixels right of its label's
// centre, moves the pointer in steps onto the target (with Ctrl held for a
// copy) and releases it there.
void DragWithMouse(HWND window, HWND tree, HTREEITEM source, HTREEITEM target, bool ctrl,
                   int pressOffset)
{
    POINT from, to;
    ASSERT_TRUE(ItemOnScreen(tree, source, &from));
    from.x += pressOffset;
    ASSERT_TRUE(ItemOnScreen(tree, target, &to));
    ASSERT_TRUE(PointerAt(from));
    // Whatever fails, the button and Ctrl are not left held for the tests after this one.
    struct Held {
        bool button = false, ctrl = false;
        ~Held()
        {
            if (button)
                XdoTool("mouseup 1");
            if (ctrl)
                XdoTool("keyup ctrl");
        }
    } held;
    held.button = true;
    ASSERT_TRUE(PointerAt({from.x + 12, from.y + 12}, "mousedown 1 "));
    ASSERT_TRUE(WaitUntil([&] { return CaptureOf(window) == window; }))
        << "the tree started no drag";
    held.ctrl = ctrl;
    ASSERT_TRUE(PointerAt({to.x + 1, to.y}, ctrl ? "keydown ctrl " : ""));
    ASSERT_TRUE(PointerAt(to));
    held.button = false;
    ASSERT_TRUE(XdoTool("mouseup 1"));
    ASSERT_TRUE(WaitUntil([&] { return CaptureOf(window) == NULL; })) << "the drag did not end";
}

} // namespace

TEST(Drag, ANoteMovedAndOneCopiedWithTheMouseAreSavedAsTheTreeShowsThem)
{
    std::string folder = TestFolder();
    std::string path = folder + "\\moves.QY";
    MemoryBook start{"Moves",
                     "Sorting the post",
                     {{kEntrySection, "Archive", "kept", 0},
                      {kEntrySection, "Inbox", "new", 0},
                      {kEntryNote, "Letter", "Dear all", 1},
                      {kEntryNote, "Memo", "Remember", 1}}};
    std::vector<uint8_t> image = EncodeMemoryBook(start, PasswordKey{});
    ASSERT_TRUE(WriteWholeFile(path, std::string(image.begin(), image.end())));
    ASSERT_TRUE(WriteWholeFile(folder + "\\" STARTUP_FILE, path + "\r\n"));

    RunningOrganiser running(StartOrganiser(folder));
    OrganiserProcess& organiser = running.process;
    ASSERT_TRUE(organiser.window) << "the organiser did not open its window";
    HWND tree = FindChildWindow(organiser.window, "SysTreeView32");
    ASSERT_TRUE(tree);
    HTREEITEM book = NULL;
    ASSERT_TRUE(WaitUntil([&] { return (book = Next(tree, NULL, TVGN_ROOT)) != NULL; }));
    HTREEITEM archive = ChildTitled(tree, book, "Archive");
    HTREEITEM inbox = ChildTitled(tree, book, "Inbox");
    ASSERT_TRUE(archive && inbox);
    for (HTREEITEM branch : {book, inbox})
        SendTo(tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)branch);
    SetForegroundWindow(organiser.window);

    // Both drops land on Archive while it stays closed; opened afterwards, it
    // shows what they brought.
    DragWithMouse(organiser.window, tree, ChildTitled(tree, inbox, "Letter"), archive, false, 0);
    ASSERT_FALSE(ChildTitled(tree, inbox, "Letter")) << "the plain drag moved nothing";
    // Memo now lies where Letter lay: pressed at the same point soon after,
    // the system would take the press for the second of a double click.
    DragWithMouse(organiser.window, tree, ChildTitled(tree, inbox, "Memo"), archive, true, -8);
    ASSERT_TRUE(ChildTitled(tree, inbox, "Memo")) << "the Ctrl drag moved Memo";
    SendTo(tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)archive);
    EXPECT_TRUE(ChildTitled(tree, archive, "Letter")) << "the plain drag lost Letter";
    ASSERT_TRUE(ChildTitled(tree, archive, "Memo")) << "the Ctrl drag copied nothing";

    SendTo(organiser.window, WM_COMMAND, CMD_SAVE_ALL, 0);
    PostMessageA(organiser.window, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForExit(organiser), 0u) << "the organiser asked something or did not end";

    std::string bytes = ReadWholeFile(path);
    std::vector<uint8_t> saved(bytes.begin(), bytes.end());
    MemoryBook found;
    ASSERT_EQ(DecodeMemoryBook(saved, PasswordKey{}, &found), Decoded::Book);
    MemoryBook expected{"Moves",
                        "Sorting the post",
                        {{kEntrySection, "Archive", "kept", 0},
                         {kEntryNote, "Letter", "Dear all", 1},
                         {kEntryNote, "Memo", "Remember", 1},
                         {kEntrySection, "Inbox", "new", 0},
                         {kEntryNote, "Memo", "Remember", 1}}};
    EXPECT_EQ(found.name, expected.name);
    EXPECT_EQ(found.description, expected.description);
    ASSERT_EQ(found.entries.size(), expected.entries.size());
    for (size_t i = 0; i < found.entries.size(); i++) {
        const MemoryEntry& entry = found.entries[i];
        EXPECT_EQ(entry, expected.entries[i])
            << "entry " << i << ": " << entry.title << " at depth " << entry.depth;
    }
}
