// The recent books' list: the path last opened or saved first, each file once
// whatever its letter case, eight at most, an entry dropped; and the menu
// texts with their number and the path's ampersands doubled.
#include "shell/recentlist.h"

#include <gtest/gtest.h>

#include <strings.h>

#include <string>
#include <vector>

namespace {

// Passed to RememberRecent as its comparison, so the tests decide what counts as the same file.
// strcasecmp gives 0 for equal texts, hence the test against 0: true means the same file.
bool SameIgnoringCase(const char* one, const char* other)
{
    return strcasecmp(one, other) == 0;
}

// Copies the first count entries into strings, so one EXPECT_EQ checks both how many there are and
// their order. What the array holds past count is not looked at.
std::vector<std::string> Paths(const RecentList& list)
{
    std::vector<std::string> paths;
    for (int index = 0; index < list.count; ++index)
        paths.push_back(list.paths[index]);
    return paths;
}

// One call on the list and the whole list expected after it. forget is read only when remember is
// NULL, so its 0 in the remembering steps has no effect.
struct Step {
    const char* remember; // NULL: forget
    int forget;
    std::vector<std::string> after;
};

struct ListCase {
    const char* name;
    std::vector<Step> steps;
};

// With RECENT_PATH_SIZE characters a buffer of that size has no room left for the closing zero. It
// must stay above kListCases, which stores its c_str() pointer while the file's globals are set up
// in order.
const std::string kTooLong(RECENT_PATH_SIZE, 'x');

const ListCase kListCases[] = {
    {"most recent first",
     {{"C:\\a.qy", 0, {"C:\\a.qy"}},
      {"C:\\b.qy", 0, {"C:\\b.qy", "C:\\a.qy"}},
      {"C:\\c.qy", 0, {"C:\\c.qy", "C:\\b.qy", "C:\\a.qy"}}}},
    {"the same file moves up, in its new spelling",
     {{"C:\\a.qy", 0, {"C:\\a.qy"}},
      {"C:\\b.qy", 0, {"C:\\b.qy", "C:\\a.qy"}},
      {"C:\\c.qy", 0, {"C:\\c.qy", "C:\\b.qy", "C:\\a.qy"}},
      {"c:\\A.QY", 0, {"c:\\A.QY", "C:\\c.qy", "C:\\b.qy"}},
      {"c:\\A.QY", 0, {"c:\\A.QY", "C:\\c.qy", "C:\\b.qy"}}}},
    {"an entry forgotten, then one out of range",
     {{"C:\\a.qy", 0, {"C:\\a.qy"}},
      {"C:\\b.qy", 0, {"C:\\b.qy", "C:\\a.qy"}},
      {"C:\\c.qy", 0, {"C:\\c.qy", "C:\\b.qy", "C:\\a.qy"}},
      {NULL, 1, {"C:\\c.qy", "C:\\a.qy"}},
      {NULL, 2, {"C:\\c.qy", "C:\\a.qy"}},
      {NULL, -1, {"C:\\c.qy", "C:\\a.qy"}},
      {NULL, 1, {"C:\\c.qy"}},
      {NULL, 0, {}}}},
    {"an empty path and one too long are not kept", {{"", 0, {}}, {kTooLong.c_str(), 0, {}}}},
};

TEST(RecentList, KeepsEachPathOnceMostRecentFirst)
{
    for (const ListCase& c : kListCases) {
        SCOPED_TRACE(c.name);
        // One list, empty at first, goes through all the steps of a case, so each step builds on
        // the result of the one before.
        RecentList list = {};
        for (const Step& step : c.steps) {
            if (step.remember)
                RememberRecent(&list, step.remember, SameIgnoringCase);
            else
                ForgetRecent(&list, step.forget);
            EXPECT_EQ(Paths(list), step.after);
        }
    }
}

// The ninth book pushes out the oldest; one already listed pushes out none.
TEST(RecentList, HoldsEightAtMost)
{
    RecentList list = {};
    std::vector<std::string> expected;
    for (int n = 1; n <= 9; ++n) {
        std::string path = "D:\\book" + std::to_string(n) + ".qy";
        RememberRecent(&list, path.c_str(), SameIgnoringCase);
        expected.insert(expected.begin(), path);
    }
    // Nine paths stand here, book9 first and book1 last. Dropping the last leaves book9 to book2,
    // the eight the list should hold.
    expected.pop_back();
    EXPECT_EQ(Paths(list), expected);
    // book5 is already listed, so it only moves to the front: the count stays eight and book2 is
    // still the last, at index 7.
    RememberRecent(&list, "D:\\book5.qy", SameIgnoringCase);
    EXPECT_EQ(list.count, RECENT_COUNT);
    EXPECT_EQ(Paths(list)[0], "D:\\book5.qy");
    EXPECT_EQ(Paths(list)[7], "D:\\book2.qy");
    std::string longest(259, 'y');
    RememberRecent(&list, longest.c_str(), SameIgnoringCase);
    EXPECT_EQ(Paths(list)[0], longest);
}

TEST(FormatRecentItem, NumbersTheItemAndDoublesAmpersands)
{
    // The index counts from 0 and the shown number from 1, so index 7 gives "&8". A single
    // ampersand marks a menu's shortcut character, which is why those in the path are doubled.
    const struct {
        int index;
        std::string path, text;
    } cases[] = {
        {0, "C:\\Books\\Travel.qy", "&1 C:\\Books\\Travel.qy"},
        {7, "C:\\Tom & Jerry\\R&D.qy", "&8 C:\\Tom && Jerry\\R&&D.qy"},
        {1, std::string(259, '&'), "&2 " + std::string(518, '&')},
    };
    for (const auto& c : cases) {
        // Must hold the worst case below: 3 characters of prefix, 518 ampersands and the closing
        // zero, 522 bytes.
        char text[RECENT_ITEM_SIZE];
        FormatRecentItem(text, c.index, c.path.c_str());
        EXPECT_EQ(text, c.text) << c.path;
    }
}

} // namespace
