// The recent books of the "&Books" menu: each book opened or saved as goes
// first, a book chosen from the list opens as with Open book, one already
// open is refused as there, and one whose file is gone is dropped after the
// loader's message; the list is kept in the registry for the next start.
#include "booktests.h"
#include "shell/recentlist.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Each test drives the organiser through its menu commands and functions, then compares the menu,
// the registry and the open books with what should be there. RecentItems and StoredRecent read the
// same list from its two places, so a step has to change both alike. The steps of kSteps run in
// order on one fixture and each starts from what the one before left, so a step cannot be moved or
// dropped alone.
typedef std::vector<std::string> Lines;

// The recent items of "&Books", in order; checks that a separator follows
// them and that "Set &password" and "Earlier &versions" stay the last items.
Lines RecentItems()
{
    HMENU books = GetSubMenu(GetMenu(Main().window), MENU_POS_BOOKS);
    Lines items;
    int count = GetMenuItemCount(books);
    int position = MENU_POS_RECENT;
    for (; position < count; ++position) {
        UINT id = GetMenuItemID(books, position);
        if (id < CMD_RECENT_FIRST || id > CMD_RECENT_LAST)
            break;
        EXPECT_EQ(id, CMD_RECENT_FIRST + items.size());
        char text[RECENT_ITEM_SIZE] = "";
        GetMenuStringA(books, position, text, sizeof text, MF_BYPOSITION);
        items.push_back(text);
    }
    if (!items.empty()) {
        EXPECT_TRUE(GetMenuState(books, position, MF_BYPOSITION) & MF_SEPARATOR);
        ++position;
    }
    EXPECT_EQ(position, count - 2);
    EXPECT_EQ(GetMenuItemID(books, count - 2), (UINT)CMD_SET_PASSWORD);
    EXPECT_EQ(GetMenuItemID(books, count - 1), (UINT)CMD_EARLIER_VERSIONS);
    return items;
}

// Missing values are skipped, so the result shows the order of the stored paths but not under
// which numbers they stand.
Lines StoredRecent()
{
    Lines paths;
    for (int n = 1; n <= RECENT_COUNT; ++n) {
        std::string path = StoredSetting(("RecentBook" + std::to_string(n)).c_str());
        if (path != "<missing>")
            paths.push_back(path);
    }
    return paths;
}

// Number counts from 1 as the menu texts do: 3 sends CMD_RECENT_FIRST + 2. The command is sent
// whether or not the menu has such an item, and returns when it is handled, so answers to its
// dialogs must be queued before.
LRESULT ChooseRecent(int number)
{
    return SendMessageA(Main().window, WM_COMMAND, MAKEWPARAM(CMD_RECENT_FIRST + number - 1, 0), 0);
}

class RecentBooksTest : public OrganiserTest {
  public:
    void SetUp() override
    {
        // The key goes before the organiser starts, or a list left by an earlier test would be
        // read into the menu.
        DeleteSettingsKey();
        OrganiserTest::SetUp();
        folder = TestFolder() + "\\recent";
        CreateDirectoryA(folder.c_str(), NULL);
        for (const char* name : {"Alpha", "Beta"})
            WriteBook(Path(name), SampleBook(name));
    }
    std::string Path(const std::string& name)
    {
        return folder + "\\" + name + ".qy";
    }
    std::string folder;
};

// "<Beta>" in the text stands for the full path of that book, which is known only once the test
// folder is.
struct Message {
    std::string text;
    UINT icon;
};

struct RecentStep {
    const char* what;
    std::function<void(RecentBooksTest&)> action;
    std::vector<std::string> listed; // book names, the most recent first
    std::vector<Message> shown;      // besides the file dialogs
    std::vector<std::string> open;   // titles of the open books
};

// The answer is queued first because OpenBook does not return until its file dialog is closed.
void OpenByDialog(const std::string& path)
{
    DialogAnswerer answerer;
    answerer.Handle(ChooseFileAnswer(path));
    OpenBook(Main().window);
}

// Saving as Gamma changes the file but not the title, so choosing the third item, Alpha's old
// file, gives two open books titled "Alpha".
const RecentStep kSteps[] = {
    {"open book",
     [](RecentBooksTest& t) { OpenByDialog(t.Path("Alpha")); },
     {"Alpha"},
     {},
     {"Alpha"}},
    {"open another",
     [](RecentBooksTest& t) { OpenByDialog(t.Path("Beta")); },
     {"Beta", "Alpha"},
     {},
     {"Alpha", "Beta"}},
    {"save as",
     [](RecentBooksTest& t) {
         SelectItem(FindBook("Alpha"));
         DialogAnswerer answerer;
         answerer.Handle(ChooseFileAnswer(t.Path("Gamma")));
         SaveBookAs(Main().window);
     },
     {"Gamma", "Beta", "Alpha"},
     {},
     {"Alpha", "Beta"}},
    {"a listed book no longer open opens and goes first",
     [](RecentBooksTest&) { ChooseRecent(3); },
     {"Alpha", "Gamma", "Beta"},
     {},
     {"Alpha", "Alpha", "Beta"}},
    {"a listed book already open",
     [](RecentBooksTest&) { ChooseRecent(3); },
     {"Alpha", "Gamma", "Beta"},
     {{"Book is already opened!", MB_ICONWARNING}},
     {"Alpha", "Alpha", "Beta"}},
    {"a listed file gone",
     [](RecentBooksTest& t) {
         // Beta is closed before its file goes; still open, it would be refused as already opened.
         SelectItem(FindBook("Beta"));
         CloseBook(Main().window, BookOf(FindBook("Beta")));
         DeleteFileA(t.Path("Beta").c_str());
         ChooseRecent(3);
     },
     {"Alpha", "Gamma"},
     {{"Can't open file:\n<Beta>", MB_ICONERROR}},
     {"Alpha", "Alpha"}},
    {"an entry beyond the list",
     [](RecentBooksTest&) { ChooseRecent(3); },
     {"Alpha", "Gamma"},
     {},
     {"Alpha", "Alpha"}},
};

TEST_F(RecentBooksTest, OpenSaveAsAlreadyOpenAndMissingFiles)
{
    EXPECT_EQ(RecentItems(), Lines{});
    for (const RecentStep& step : kSteps) {
        SCOPED_TRACE(step.what);
        std::vector<ShownDialog> shown;
        {
            DialogAnswerer answerer;
            for (size_t n = 0; n < step.shown.size(); ++n)
                answerer.Press(IDOK);
            step.action(*this);
            // Copied out because the answerer ends with this block, before the checks.
            shown = answerer.shown;
            EXPECT_EQ(answerer.unanswered, 0);
        }
        Lines menu, paths;
        for (size_t n = 0; n < step.listed.size(); ++n) {
            paths.push_back(Path(step.listed[n]));
            menu.push_back("&" + std::to_string(n + 1) + " " + paths.back());
        }
        EXPECT_EQ(RecentItems(), menu);
        EXPECT_EQ(StoredRecent(), paths);
        ASSERT_EQ(shown.size(), step.shown.size());
        for (size_t n = 0; n < shown.size(); ++n) {
            std::string text = step.shown[n].text;
            size_t name = text.find("<Beta>");
            if (name != std::string::npos)
                text.replace(name, 6, Path("Beta"));
            EXPECT_EQ(shown[n].text, text);
            EXPECT_EQ(shown[n].caption, "Quillory");
            EXPECT_EQ(shown[n].icon, step.shown[n].icon);
        }
        EXPECT_EQ(BookTitles(), step.open);
    }
    // The list comes back at the next start, from the registry.
    DiscardAllBooks();
    // The base class's SetUp is called, not this fixture's, which would delete the key the list
    // must come back from.
    TearDown();
    OrganiserTest::SetUp();
    EXPECT_EQ(RecentItems(), (Lines{"&1 " + Path("Alpha"), "&2 " + Path("Gamma")}));
    ChooseRecent(2);
    EXPECT_EQ(BookTitles(), Lines{"Alpha"});
    // Both files hold a book titled "Alpha", so only the path tells that Gamma was loaded.
    EXPECT_STREQ(BookOf(FindBook("Alpha"))->filePath, Path("Gamma").c_str());
    EXPECT_EQ(RecentItems(), (Lines{"&1 " + Path("Gamma"), "&2 " + Path("Alpha")}));
}

// Eight at most, the oldest leaving first; a path with an ampersand shows it.
TEST_F(RecentBooksTest, EightBooksAtMost)
{
    std::string odd = folder + "\\R&D";
    CreateDirectoryA(odd.c_str(), NULL);
    std::vector<std::string> paths;
    for (int n = 1; n <= 9; ++n) {
        paths.push_back((n == 9 ? odd : folder) + "\\book" + std::to_string(n) + ".qy");
        WriteBook(paths.back(), SampleBook("Book " + std::to_string(n)));
        OpenByDialog(paths.back());
    }
    Lines items = RecentItems();
    ASSERT_EQ(items.size(), (size_t)RECENT_COUNT);
    // The doubled ampersand makes the menu show one instead of underlining the D.
    EXPECT_EQ(items[0], "&1 " + folder + "\\R&&D\\book9.qy");
    // Nine books were opened, so the list runs from book9 down to book2, which is paths[1]; book1
    // has left.
    EXPECT_EQ(items[7], "&8 " + paths[1]);
    EXPECT_EQ(StoredRecent().size(), (size_t)RECENT_COUNT);
}

} // namespace
