// A new user's first session with the real program: create a book, give it a
// section and two notes, type, rename, save all, quit, and find exactly that
// tree in the bytes on disk.
#include "harness.h"

#include <string>
#include <vector>

namespace {

struct Found {
    int depth;
    int kind;
    std::string title;
    std::string text;
};

// Decodes a book file as the organiser reads it, depth first.
bool DecodeTree(std::string bytes, std::string* name, std::string* description,
                std::vector<Found>* found)
{
    uint8_t* image = (uint8_t*)&bytes[0];
    PasswordKey none{};
    BodyView body;
    if (!CheckFrame(image, bytes.size()) || !UnscrambleBody(image, bytes.size(), none) ||
        !CheckBody(image, bytes.size(), &body))
        return false;
    *name = body.name;
    *description = body.description;
    std::vector<std::pair<uint32_t, int>> pending; // entry, depth
    if (body.firstEntry)
        pending.push_back({body.firstEntry, 0});
    while (!pending.empty()) {
        auto [offset, depth] = pending.back();
        pending.pop_back();
        EntryView entry = ReadEntry(image, offset);
        found->push_back({depth, entry.kind, entry.title, entry.text});
        if (entry.nextOffset)
            pending.push_back({entry.nextOffset, depth});
        if (entry.childOffset)
            pending.push_back({entry.childOffset, depth + 1});
    }
    return true;
}

// Replaces the whole text, as a user who selects all and types does.
void TypeInto(HWND edit, const char* text)
{
    SendTo(edit, EM_SETSEL, 0, -1);
    for (const char* c = text; *c; ++c)
        SendTo(edit, WM_CHAR, (unsigned char)*c, 1);
    SendTo(edit, WM_KEYUP, 'A', 0xC0000001);
}

HTREEITEM Next(HWND tree, HTREEITEM item, UINT relation)
{
    return (HTREEITEM)SendTo(tree, TVM_GETNEXTITEM, relation, (LPARAM)item);
}

} // namespace

TEST(NewUser, BuildsABookAndFindsItOnDiskAfterQuitting)
{
    std::string folder = TestFolder();
    std::string path = folder + "\\diary.qy";
    RunningOrganiser running(StartOrganiser(folder));
    OrganiserProcess& organiser = running.process;
    ASSERT_TRUE(organiser.window) << "the organiser did not open its window";
    HWND tree = FindChildWindow(organiser.window, "SysTreeView32");
    HWND textBox = FindChildWindow(organiser.window, "Edit");
    ASSERT_TRUE(tree && textBox);

    // Create new book, answering the Save As dialog with a name without extension.
    PostMessageA(organiser.window, WM_COMMAND, CMD_NEW_BOOK, 0);
    HWND saveAs = FindProcessDialog(organiser.info.dwProcessId);
    ASSERT_TRUE(saveAs) << "no Save As dialog";
    HWND name = NULL;
    ASSERT_TRUE(WaitUntil([&] { return (name = GetDlgItem(saveAs, 0x47C)) != NULL; }))
        << "no file name box";
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(saveAs) != FALSE; }));
    SendTo(name, WM_SETTEXT, 0, (LPARAM)(folder + "\\diary").c_str());
    PostMessageA(saveAs, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return Next(tree, NULL, TVGN_ROOT) != NULL; }));
    HTREEITEM book = Next(tree, NULL, TVGN_ROOT);
    EXPECT_EQ(RemoteItemText(tree, book), "New Book");

    // A section with two notes under it. Each new item opens its title for
    // typing; Enter keeps the title it has.
    auto add = [&](UINT command) {
        SendTo(organiser.window, WM_COMMAND, command, 0);
        EXPECT_NE(SendTo(tree, TVM_GETEDITCONTROL, 0, 0), 0) << "the title is open for typing";
        SendTo(tree, TVM_ENDEDITLABELNOW, FALSE, 0);
        return Next(tree, NULL, TVGN_CARET);
    };
    HTREEITEM section = add(CMD_ADD_SECTION);
    ASSERT_NE(section, book);
    HTREEITEM first = add(CMD_ADD_NOTE);
    TypeInto(textBox, "milk\reggs");
    SendTo(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)section);
    HTREEITEM second = add(CMD_ADD_NOTE);
    ASSERT_NE(second, first);
    TypeInto(textBox, "hello");

    // Rename the first note in place; it then sorts before "New note".
    SendTo(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)first);
    HWND label = (HWND)SendTo(tree, TVM_EDITLABELA, 0, (LPARAM)first);
    ASSERT_TRUE(label);
    SendTo(label, WM_SETTEXT, 0, (LPARAM) "Groceries");
    SendTo(tree, TVM_ENDEDITLABELNOW, FALSE, 0);
    EXPECT_EQ(RemoteItemText(tree, first), "Groceries");

    SendTo(organiser.window, WM_COMMAND, CMD_SAVE_ALL, 0);
    PostMessageA(organiser.window, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForExit(organiser), 0u) << "the organiser asked something or did not end";

    std::string bookName, description;
    std::vector<Found> found;
    ASSERT_TRUE(DecodeTree(ReadWholeFile(path), &bookName, &description, &found));
    EXPECT_EQ(bookName, "New Book");
    EXPECT_EQ(description, "Book description");
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].depth, 0);
    EXPECT_EQ(found[0].kind, KIND_SECTION);
    EXPECT_EQ(found[0].title, "New section");
    EXPECT_EQ(found[0].text, "Section description");
    EXPECT_EQ(found[1].depth, 1);
    EXPECT_EQ(found[1].title, "Groceries");
    EXPECT_EQ(found[1].text, "milk\r\neggs");
    EXPECT_EQ(found[2].depth, 1);
    EXPECT_EQ(found[2].kind, KIND_NOTE);
    EXPECT_EQ(found[2].title, "New note");
    EXPECT_EQ(found[2].text, "hello");
}
