// What keeping earlier versions adds to a save: Save all of a 100 MB book
// with one note changed, with versions turned off in the registry, then
// twice with them (the first reads the file, which a save without versions
// did not record; the second takes the state the first recorded), in turn
// in one run, five rounds. Prints the medians, their ratios to the save
// without, the largest growth of the store by one save after a save with
// versions, and the store's size beside the book's.
//   bench_versions.exe FOLDER
#include "savetiming.h"

#include "books/versionfiles.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

const int kSections = 10, kNotes = 340, kTextSize = 30000;

void SetVersionsOn(bool on)
{
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY, 0, NULL, 0, KEY_WRITE, NULL, &key, NULL) !=
        ERROR_SUCCESS)
        return;
    RegSetValueExA(key, VERSIONS_SETTING, 0, REG_SZ, (const BYTE*)(on ? "1" : "0"), 2);
    RegCloseKey(key);
}

uint64_t StoreBytes()
{
    char root[MAX_PATH];
    if (!VersionStoreFolder(root))
        return 0;
    WindowsVersionFiles files(root);
    return VersionStore(files).StoreBytes();
}

// Each note's text its own, so the store keeps none of them twice by chance.
std::string TextOf(int number, int edit)
{
    return std::to_string(number) + "/" + std::to_string(edit) + std::string(kTextSize, 'q');
}

// Changes one note (a different one each time) and saves all; the seconds.
double SaveWithOneChange(NodeRecord* book, std::vector<NodeRecord*>& notes, int edit)
{
    NodeRecord* note = notes[(edit * 97) % notes.size()];
    std::string text = TextOf(edit, edit);
    ReplaceRecordText(note, strcpy(new char[text.size() + 1], text.c_str()));
    BookOf(book)->modified = 1;
    double start = Now();
    SaveAllBooks(Main().window);
    return Now() - start;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: bench_versions FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    std::string path = folder + "\\bench.qy";
    std::string local = folder + "\\local";
    CreateDirectoryA(local.c_str(), NULL);
    SetEnvironmentVariableA("LOCALAPPDATA", local.c_str());
    if (!CreateMainWindow(GetModuleHandleA(NULL))) {
        fprintf(stderr, "no main window\n");
        return 1;
    }
    NodeRecord* book = AddBook("Bench", "a book of 100 MB", path.c_str());
    std::vector<NodeRecord*> notes;
    for (int section = 0; section < kSections; section++) {
        NodeRecord* parent =
            AddNode(book, KIND_SECTION, ("section " + std::to_string(section)).c_str());
        for (int note = 0; note < kNotes; note++)
            notes.push_back(AddNode(parent, KIND_NOTE, ("note " + std::to_string(note)).c_str(),
                                    TextOf(section * kNotes + note, 0).c_str()));
    }
    if (SaveBook(book) != Saved) {
        fprintf(stderr, "the first save failed\n");
        return 1;
    }
    RefreshFileFacts(BookOf(book));
    uint64_t bookSize = BookOf(book)->fileSize;
    // The first version keeps the whole book, reading the file; so does the
    // first save after saves without versions. Each save after a save with
    // versions takes the state that save recorded, and costs what changed.
    SetVersionsOn(true);
    double first = SaveWithOneChange(book, notes, 1);
    uint64_t afterFirst = StoreBytes();
    std::vector<double> without, with, afterOff;
    uint64_t largestGrowth = 0;
    int edit = 2;
    for (int round = 0; round < 5; round++) {
        SetVersionsOn(false);
        without.push_back(SaveWithOneChange(book, notes, edit++));
        SetVersionsOn(true);
        afterOff.push_back(SaveWithOneChange(book, notes, edit++));
        uint64_t before = StoreBytes();
        with.push_back(SaveWithOneChange(book, notes, edit++));
        uint64_t growth = StoreBytes() - before;
        largestGrowth = growth > largestGrowth ? growth : largestGrowth;
        if (BookOf(book)->modified) {
            fprintf(stderr, "a save failed\n");
            return 1;
        }
    }
    double base = Median(without);
    printf("book file %.1f MB, %zu notes; medians of 5 saves with one note changed\n",
           bookSize / 1e6, notes.size());
    printf("%-44s %8.1f ms\n", "Save all, versions off", base * 1000);
    printf("%-44s %8.1f ms  %.2f x off\n", "Save all, keeping a version", Median(with) * 1000,
           Median(with) / base);
    printf("%-44s %8.1f ms  %.2f x off\n", "the same, the file read (first save)",
           Median(afterOff) * 1000, Median(afterOff) / base);
    printf("%-44s %8.1f ms  %.2f x off\n", "the first save kept (the whole book)", first * 1000,
           first / base);
    printf("%-44s %8.1f KB\n", "largest growth of the store by one save", largestGrowth / 1024.0);
    printf("%-44s %8.2f x the book (%d versions)\n", "the store after them all",
           (double)StoreBytes() / (double)bookSize, 11);
    printf("%-44s %8.2f x the book\n", "the store after the first version",
           (double)afterFirst / (double)bookSize);
    DiscardAllBooks();
    return 0;
}
