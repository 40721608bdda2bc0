// A save cut short by the end of the process: a program that saves a book
// of some 30 MB again and again is killed at chosen moments of a save, and
// what it leaves on disk always holds the old book or the new one, whole.
// The next start opens the book (offering the copy kept by a rewrite in place
// when the book itself was cut short) and leaves no other file behind.
#include "../ui/booktests.h"

#include <cstdio>

namespace {

const char BookVariable[] = "QY_SAVE_LOOP_BOOK";
const char ChildTest[] = "InterruptedSaveChild.DISABLED_SavesUntilKilled";

// The same notes in every version; only the book's name tells them apart,
// and all names have one length, so every version has one size.
MemoryBook Version(int number)
{
    static const std::string text(30000, 'q');
    char name[32];
    wsprintfA(name, "Book %06d", number);
    MemoryBook book{name, "thirty megabytes of notes", {}};
    for (int section = 0; section < 10; section++) {
        book.entries.push_back({kEntrySection, "section " + std::to_string(section), "", 0});
        for (int note = 0; note < 100; note++)
            book.entries.push_back({kEntryNote, "note " + std::to_string(note), text, 1});
    }
    return book;
}

size_t VersionSize()
{
    return EncodeMemoryBook(Version(0), PasswordKey{}).size();
}

class InterruptedSaveChild : public OrganiserTest {};

// Run only as the program the tests below start and kill: saves the book
// named by QY_SAVE_LOOP_BOOK as version 1, 2, 3, ... until it is killed.
TEST_F(InterruptedSaveChild, DISABLED_SavesUntilKilled)
{
    char path[MAX_PATH] = "";
    ASSERT_NE(GetEnvironmentVariableA(BookVariable, path, MAX_PATH), 0u);
    NodeRecord* item = AddTreeBook(Version(0), path);
    for (int number = 1;; number++) {
        char name[32];
        wsprintfA(name, "Book %06d", number);
        SetItemTitle(item, name);
        BookOf(item)->modified = 1;
        SaveAllBooks(Main().window);
        ASSERT_EQ(BookOf(item)->modified, 0) << "the save failed";
    }
}

struct FileState {
    long long book;  // size, -1 when the file is not there
    long long fresh; // the new file beside the book, likewise
    long long kept;  // the copy a rewrite in place keeps first, likewise
};

long long SizeOf(const std::string& path, FILETIME* written = NULL)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    if (written)
        *written = data.ftLastWriteTime;
    return ((long long)data.nFileSizeHigh << 32) | data.nFileSizeLow;
}

struct KillMoment {
    const char* name;
    bool inPlace; // the book's folder leaves no room for a new file's name
    // True at the moment to kill, given the state now and whether the new
    // file has been seen before.
    bool (*now)(const FileState& state, long long full, bool seenFresh);
    bool cutShort; // the kill leaves the book file damaged, and its kept copy is offered
};

const KillMoment Moments[] = {
    {"while the new file is written", false,
     [](const FileState& s, long long full, bool) { return s.fresh >= 0 && s.fresh < full; },
     false},
    {"once the new file is whole", false,
     [](const FileState& s, long long full, bool) { return s.fresh == full; }, false},
    {"right after the rename", false,
     [](const FileState& s, long long, bool seen) { return seen && s.fresh < 0; }, false},
    {"while the copy is made, in place", true,
     [](const FileState& s, long long full, bool) { return s.kept >= 0 && s.kept < full; }, false},
    {"after the book is emptied, in place", true,
     [](const FileState& s, long long full, bool) { return s.book < full; }, true},
    {"halfway through the rewrite, in place", true,
     [](const FileState& s, long long full, bool) { return s.book > full / 2 && s.book < full; },
     true},
};

class InterruptedSave : public OrganiserTest {
  protected:
    void TearDown() override
    {
        if (child.hProcess) {
            TerminateProcess(child.hProcess, 1);
            WaitForSingleObject(child.hProcess, 30000);
            CloseHandle(child.hProcess);
            CloseHandle(child.hThread);
        }
        OrganiserTest::TearDown();
    }
    // Starts this program as the saving child with the book at path and
    // its temporary folder at temp.
    void StartChild(const std::string& path, const std::string& temp)
    {
        char self[MAX_PATH];
        GetModuleFileNameA(NULL, self, MAX_PATH);
        std::string line = std::string("\"") + self +
                           "\" --gtest_also_run_disabled_tests --gtest_filter=" + ChildTest;
        SetEnvironmentVariableA(BookVariable, path.c_str());
        TempFolderSwitch childTemp;
        childTemp.Point(temp);
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        ASSERT_TRUE(
            CreateProcessA(self, &line[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup, &child));
        SetEnvironmentVariableA(BookVariable, NULL);
    }
    // Watches the files until the moment comes, then kills the child and
    // notes the files as the kill left them: the save may have gone on a
    // little between the look and the kill. A moment that five saves in a
    // row did not pass through never comes.
    void KillAt(const KillMoment& moment, const std::string& path, const std::string& kept)
    {
        long long full = (long long)VersionSize();
        std::string fresh = path + NewBookFileExtension;
        bool seenFresh = false;
        bool reached = false;
        DWORD exit = STILL_ACTIVE;
        FILETIME last{}, written{};
        SizeOf(path, &last);
        int saves = 0;
        while (!reached && saves < 5 && GetExitCodeProcess(child.hProcess, &exit) &&
               exit == STILL_ACTIVE) {
            FileState state{SizeOf(path, &written), SizeOf(fresh), SizeOf(kept)};
            reached = moment.now(state, full, seenFresh);
            seenFresh = seenFresh || state.fresh >= 0;
            if (state.book == full && CompareFileTime(&written, &last) != 0) {
                last = written;
                saves++;
            }
            if (!reached)
                Sleep(0);
        }
        TerminateProcess(child.hProcess, 1);
        WaitForSingleObject(child.hProcess, 30000);
        CloseHandle(child.hProcess);
        CloseHandle(child.hThread);
        child = PROCESS_INFORMATION{};
        left = FileState{SizeOf(path), SizeOf(fresh), SizeOf(kept)};
        ASSERT_TRUE(reached) << "the moment did not come in " << saves
                             << " saves; the saving program's exit code: " << exit;
    }
    PROCESS_INFORMATION child{};
    FileState left{}; // the files after the last kill
};

// The version the book holds once the real loader has opened it as the
// start-up list does (quietly); -1 when it does not load.
int LoadedVersion(const std::string& path)
{
    DiscardAllBooks();
    if (!LoadBook(path.c_str(), true))
        return -1;
    MemoryBook loaded = TreeBook(FirstBookRecord());
    int number = -1;
    if (sscanf(loaded.name.c_str(), "Book %d", &number) != 1 || !(loaded == Version(number)))
        return -1;
    return number;
}

// The names of the files in folder, "" when there are none.
std::string FilesIn(const std::string& folder)
{
    std::string names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names += std::string(found.cFileName) + " ";
    while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

// Each round judges the next start by the files the kill left: the book is
// damaged exactly when it is shorter than a whole version, and then its kept
// copy must be offered. A kill that the save outran (the rewrite finished, or
// began, before the kill landed) does not give the moment's outcome, so the
// round goes again with a fresh book until one does.
TEST_F(InterruptedSave, AKilledSaveLeavesTheOldBookOrTheNewOne)
{
    const long long full = (long long)VersionSize();
    const int attempts = 3;
    for (const KillMoment& moment : Moments) {
        for (int round = 0; round < 2; round++) {
            bool outcomeSeen = false;
            for (int attempt = 0; attempt < attempts && !outcomeSeen; attempt++) {
                SCOPED_TRACE(std::string(moment.name) + ", round " + std::to_string(round) +
                             ", attempt " + std::to_string(attempt));
                std::string base = TestFolder() + "\\" + std::to_string(&moment - Moments) + "-" +
                                   std::to_string(round) + "-" + std::to_string(attempt);
                std::string temp = base + "\\temp";
                ASSERT_TRUE(CreateDirectoryA(base.c_str(), NULL));
                ASSERT_TRUE(CreateDirectoryA(temp.c_str(), NULL));
                std::string path = base + "\\book.qy";
                if (moment.inPlace) {
                    std::string folder = base + "\\" + std::string(240 - base.size(), 'f');
                    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), NULL));
                    path =
                        folder + "\\" + std::string(MAX_PATH - 3 - 4 - folder.size(), 'b') + ".qy";
                }
                WriteBook(path, Version(0));
                std::string bookName = path.substr(path.rfind('\\') + 1);
                std::string folder = path.substr(0, path.rfind('\\'));
                TempFolderSwitch sameTemp;
                sameTemp.Point(temp);
                char kept[MAX_PATH];
                ASSERT_TRUE(KeptCopyPath(path.c_str(), kept));
                sameTemp.Restore();
                StartChild(path, temp);
                KillAt(moment, path, kept);
                bool cutShort = left.book < full;
                outcomeSeen = cutShort == moment.cutShort;

                // The next start, with the same temporary folder.
                sameTemp.Point(temp);
                DialogAnswerer answerer;
                answerer.Press(IDYES);
                int version = LoadedVersion(path);
                sameTemp.Restore();
                EXPECT_GE(version, 0) << "the book does not load";
                EXPECT_EQ(answerer.shown.size(), cutShort ? 1u : 0u)
                    << "the kept copy is offered exactly when the kill left the book cut short ("
                    << left.book << " of " << full << " bytes)";
                EXPECT_EQ(FilesIn(folder), bookName + " ") << "beside the book";
                EXPECT_EQ(FilesIn(temp), "") << "in the temporary folder";
                DiscardAllBooks();
            }
            EXPECT_TRUE(outcomeSeen) << "in " << attempts << " kills at \"" << moment.name
                                     << "\" the save always outran the kill";
        }
    }
}

} // namespace
