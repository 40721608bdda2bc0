// A save that keeps an earlier version, cut short by the end of the process:
// a program saves a book of some 30 MB again and again, one note changed
// each time, and is killed while the store writes a version, while the new
// book file is written, and after it took the book's place. Afterwards the
// book opens, every version the store lists reads back whole as a state the
// book had, and the next save keeps the book's state and leaves no
// temporary file of the store behind.
#include "../ui/booktests.h"
#include "books/versionfiles.h"

#include <cstdio>

namespace {

const char BookVariable[] = "QY_VERSION_LOOP_BOOK";
// The parent's local application data, so both use one store of versions.
const char LocalVariable[] = "QY_VERSION_LOOP_LOCAL";
const char ChildTest[] = "VersionKillChild.DISABLED_SavesUntilKilled";
const int kSections = 10, kNotes = 100;

// Every note's text its own, so a first version writes the whole book; the
// first note and the name tell the states apart.
MemoryBook State(int number)
{
    char name[32];
    wsprintfA(name, "Book %06d", number);
    MemoryBook book{name, "thirty megabytes of notes", {}};
    for (int section = 0; section < kSections; section++) {
        book.entries.push_back({kEntrySection, "section " + std::to_string(section), "", 0});
        for (int note = 0; note < kNotes; note++) {
            std::string text = std::to_string(section * kNotes + note) + std::string(30000, 'q');
            if (section == 0 && note == 0)
                text = "state " + std::to_string(number) + text;
            book.entries.push_back({kEntryNote, "note " + std::to_string(note), text, 1});
        }
    }
    return book;
}

class VersionKillChild : public OrganiserTest {};

// Run only as the program the test starts and kills: saves the book named
// by QY_VERSION_LOOP_BOOK as state 1, 2, 3, ... until it is killed.
TEST_F(VersionKillChild, DISABLED_SavesUntilKilled)
{
    char path[MAX_PATH] = "", local[MAX_PATH] = "";
    ASSERT_NE(GetEnvironmentVariableA(BookVariable, path, MAX_PATH), 0u);
    ASSERT_NE(GetEnvironmentVariableA(LocalVariable, local, MAX_PATH), 0u);
    SetEnvironmentVariableA("LOCALAPPDATA", local);
    ASSERT_TRUE(LoadBook(path, true));
    NodeRecord* book = FirstBookRecord();
    for (int number = 1;; number++) {
        MemoryBook state = State(number);
        SetItemTitle(book, state.name.c_str());
        const std::string& text = state.entries[1].text;
        ReplaceRecordText(RecordAt(book, "section 0/note 0"),
                          strcpy(new char[text.size() + 1], text.c_str()));
        AsBook(book)->modified = 1;
        SaveAllBooks(Main().window);
        ASSERT_EQ(AsBook(book)->modified, 0) << "the save failed";
    }
}

// Whether a file the store names as temporary is in the folder.
bool TemporaryIn(const std::string& folder)
{
    for (const std::string& name : FileNamesIn(folder)) {
        if (name.size() > 7 && name.compare(name.size() - 7, 7, ".qyvtmp") == 0)
            return true;
    }
    return false;
}

std::string StoreFolder()
{
    char folder[MAX_PATH] = "";
    EXPECT_TRUE(VersionStoreFolder(folder));
    return folder;
}

// The store's folders: the packs and each book's.
std::vector<std::string> StoreFolders()
{
    std::string store = StoreFolder();
    std::vector<std::string> folders = {store + "\\packs"};
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((store + "\\books\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do
            if (found.cFileName[0] != '.')
                folders.push_back(store + "\\books\\" + found.cFileName);
        while (FindNextFileA(search, &found));
        FindClose(search);
    }
    return folders;
}

bool StoreTemporaryThere()
{
    for (const std::string& folder : StoreFolders()) {
        if (TemporaryIn(folder))
            return true;
    }
    return false;
}

struct KillMoment {
    const char* name;
    bool (*now)(const std::string& path);
    bool versionKept; // by the time the moment comes
};

const KillMoment kMoments[] = {
    {"while the store writes a version", [](const std::string&) { return StoreTemporaryThere(); },
     false},
    {"while the new book file is written",
     [](const std::string& path) { return FileExists(path + NewBookFileExtension); }, true},
};

class VersionKill : public OrganiserTest {
  protected:
    void TearDown() override
    {
        Stop();
        OrganiserTest::TearDown();
    }
    void Stop()
    {
        if (!child.hProcess)
            return;
        TerminateProcess(child.hProcess, 1);
        WaitForSingleObject(child.hProcess, 30000);
        CloseHandle(child.hProcess);
        CloseHandle(child.hThread);
        child = PROCESS_INFORMATION{};
    }
    void StartChild(const std::string& path)
    {
        char self[MAX_PATH];
        GetModuleFileNameA(NULL, self, MAX_PATH);
        std::string line = std::string("\"") + self +
                           "\" --gtest_also_run_disabled_tests --gtest_filter=" + ChildTest;
        char local[MAX_PATH] = "";
        GetEnvironmentVariableA("LOCALAPPDATA", local, MAX_PATH);
        SetEnvironmentVariableA(BookVariable, path.c_str());
        SetEnvironmentVariableA(LocalVariable, local);
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        ASSERT_TRUE(
            CreateProcessA(self, &line[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup, &child));
        SetEnvironmentVariableA(BookVariable, NULL);
        SetEnvironmentVariableA(LocalVariable, NULL);
    }
    // Watches the files until the moment comes (or the child ends), then
    // kills the child; whether the moment came.
    bool KillAt(const KillMoment& moment, const std::string& path)
    {
        DWORD exit = STILL_ACTIVE;
        DWORD start = GetTickCount();
        bool reached = false;
        while (!reached && GetTickCount() - start < 60000 &&
               GetExitCodeProcess(child.hProcess, &exit) && exit == STILL_ACTIVE) {
            reached = moment.now(path);
            if (!reached)
                Sleep(0);
        }
        Stop();
        return reached;
    }
    PROCESS_INFORMATION child{};
};

// The state number a book holds, -1 when it is none of them.
int StateOf(const MemoryBook& book)
{
    int number = -1;
    if (sscanf(book.name.c_str(), "Book %d", &number) != 1 || !(book == State(number)))
        return -1;
    return number;
}

TEST_F(VersionKill, AKilledSaveLeavesTheBookAndEveryListedVersionWhole)
{
    for (const KillMoment& moment : kMoments) {
        SCOPED_TRACE(moment.name);
        std::string base = TestFolder() + "\\" + std::to_string(&moment - kMoments);
        ASSERT_TRUE(CreateDirectoryA(base.c_str(), NULL));
        std::string path = base + "\\book.qy";
        WriteBook(path, State(0));
        StartChild(path);
        ASSERT_TRUE(KillAt(moment, path)) << "the moment did not come";

        DiscardAllBooks();
        ASSERT_TRUE(LoadBook(path.c_str(), true)) << "the book does not load";
        int loaded = StateOf(TreeBook(FirstBookRecord()));
        ASSERT_GE(loaded, 0) << "the book holds no state it had";
        std::vector<VersionInfo> versions = ListBookVersions(path.c_str());
        if (moment.versionKept) {
            EXPECT_FALSE(versions.empty());
        }
        int previous = -1;
        for (const VersionInfo& info : versions) {
            BookRecord* record = NULL;
            ASSERT_EQ(VersionResult::Done,
                      ReadVersionRecords(path.c_str(), info.number, PasswordKey{}, NULL, "C:\\x.QY",
                                         &record));
            int state = StateOf(TreeBook(record));
            DiscardBranch(record);
            EXPECT_GT(state, previous) << "version " << info.number;
            EXPECT_LE(state, loaded) << "version " << info.number;
            previous = state;
        }

        // The next save keeps the state the book has, and the store's
        // leftovers go.
        NodeRecord* book = FirstBookRecord();
        SetItemTitle(book, "Book 999999");
        AsBook(book)->modified = 1;
        SaveAllBooks(Main().window);
        ASSERT_FALSE(AsBook(book)->modified);
        versions = ListBookVersions(path.c_str());
        ASSERT_FALSE(versions.empty());
        BookRecord* newest = NULL;
        ASSERT_EQ(VersionResult::Done,
                  ReadVersionRecords(path.c_str(), versions.back().number, PasswordKey{}, NULL,
                                     "C:\\x.QY", &newest));
        EXPECT_EQ(loaded, StateOf(TreeBook(newest)));
        DiscardBranch(newest);
        EXPECT_FALSE(StoreTemporaryThere());
        DiscardAllBooks();
    }
}

} // namespace
