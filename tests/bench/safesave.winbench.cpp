// What a save of a 30 MB book costs next to writing its bytes once: the
// bare platform (one write and one flush of the same bytes to a new file),
// SaveBook (encode, new file beside the book, flush, rename) and the whole
// Save all modified books (write test, save, facts; a save beside the book
// takes no copy), each measured five times in turn in one run. Prints the
// medians and ratios.
//   bench_safesave.exe FOLDER
#include "savetiming.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: bench_safesave FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    std::string path = folder + "\\bench.qy";
    if (!CreateMainWindow(GetModuleHandleA(NULL))) {
        fprintf(stderr, "no main window\n");
        return 1;
    }
    NodeRecord* book = AddBook("Bench", "a book of 30 MB", path.c_str());
    std::string text(30000, 'q');
    for (int section = 0; section < 10; section++) {
        NodeRecord* parent =
            AddNode(book, KIND_SECTION, ("section " + std::to_string(section)).c_str());
        for (int note = 0; note < 100; note++)
            AddNode(parent, KIND_NOTE, ("note " + std::to_string(note)).c_str(), text.c_str());
    }
    if (SaveBook(book) != Saved) {
        fprintf(stderr, "the first save failed\n");
        return 1;
    }
    std::string bytes = ReadWholeFile(path);
    std::vector<double> bare, save, saveAll;
    for (int run = 0; run < 5; run++) {
        double start = Now();
        bool ok = WriteBare(folder + "\\bare.qy", bytes);
        bare.push_back(Now() - start);
        start = Now();
        ok = SaveBook(book) == Saved && ok;
        save.push_back(Now() - start);
        RefreshFileFacts(BookOf(book)); // as the commands do after a save
        BookOf(book)->modified = 1;
        start = Now();
        SaveAllBooks(Main().window);
        saveAll.push_back(Now() - start);
        if (!ok || BookOf(book)->modified) {
            fprintf(stderr, "a save failed\n");
            return 1;
        }
    }
    double base = Median(bare);
    printf("book file %.1f MB; medians of 5 runs\n", bytes.size() / 1e6);
    printf("%-40s %8.1f ms\n", "bare write and flush", base * 1000);
    printf("%-40s %8.1f ms  %.2f x bare\n", "SaveBook (beside, flush, rename)", Median(save) * 1000,
           Median(save) / base);
    printf("%-40s %8.1f ms  %.2f x bare\n", "Save all modified books", Median(saveAll) * 1000,
           Median(saveAll) / base);
    DiscardAllBooks();
    return 0;
}
