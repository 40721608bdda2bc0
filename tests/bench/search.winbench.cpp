// How long Search takes over all open books of 100,000 notes, beside a plain
// loop that upper-cases each of the same texts with CharUpperA and looks for
// the word with strstr, and beside the scan alone: the search's walk over the
// same records, matching as it does, listing nothing. All timed in the same
// run; the word found in every note is searched several times, each run
// beside a scan, and the medians compared. The search is the real one: the
// dialog opened by the command, "All books" chosen, Start clicked. The
// process's committed private memory before and after the first search that
// lists every note gives the memory a result row costs.
//   bench_search.exe [notes per book] [runs]   (default 10,000, 10 books; 3 runs)
#include "harness.h"
#include "savetiming.h"
#include "platform/searchmatch.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

const int kBooks = 10;
const int kSectionsPerBook = 10;
const char* const kRareWord = "quillwort"; // in 1 note of 100
const char* const kEveryWord = "quire";    // in every note

// The texts as the search sees them, kept here for the plain loop.
std::vector<std::string> Texts;

// Lower-case letters and spaces, never a q: the words above occur only where
// they are put.
std::string RandomText(std::mt19937& random, size_t length)
{
    static const char letters[] = "abcdefghijklmnoprstuvwxyz    ";
    std::string text(length, ' ');
    for (char& c : text)
        c = letters[random() % (sizeof letters - 1)];
    return text;
}

std::string Remember(std::string text)
{
    Texts.push_back(text);
    return text;
}

void BuildBooks(int notesPerBook)
{
    std::mt19937 random(14);
    int notesPerSection = notesPerBook / kSectionsPerBook;
    int note = 0;
    for (int b = 0; b < kBooks; b++) {
        std::string title = Remember("Book " + std::to_string(b));
        std::string description = Remember("Description of book " + std::to_string(b));
        NodeRecord* book = AddBook(title.c_str(), description.c_str());
        for (int s = 0; s < kSectionsPerBook; s++) {
            std::string sectionTitle = Remember("Section " + std::to_string(s));
            std::string sectionText = Remember(RandomText(random, 200));
            NodeRecord* section =
                AddNode(book, KIND_SECTION, sectionTitle.c_str(), sectionText.c_str());
            for (int n = 0; n < notesPerSection; n++, note++) {
                std::string text = RandomText(random, 200 + random() % 1801);
                size_t at = random() % (text.size() - 20);
                text.replace(at, strlen(kEveryWord), kEveryWord);
                if (note % 100 == 50)
                    text.replace(at + 8, strlen(kRareWord), kRareWord);
                std::string noteTitle = Remember("Note " + std::to_string(note));
                text = Remember(text);
                AddNode(section, KIND_NOTE, noteTitle.c_str(), text.c_str());
            }
        }
    }
}

// The plain loop: a copy of each text upper-cased, then strstr.
int PlainScan(const char* word, double* seconds)
{
    char upper[64];
    lstrcpynA(upper, word, sizeof upper);
    CharUpperA(upper);
    std::vector<char> copy;
    int found = 0;
    double start = Now();
    for (const std::string& text : Texts) {
        copy.assign(text.c_str(), text.c_str() + text.size() + 1);
        CharUpperA(copy.data());
        if (strstr(copy.data(), upper))
            found++;
    }
    *seconds = Now() - start;
    return found;
}

// What the search does to each text, from memory: the substring test with
// the text folded through CharUpperA's table as it is read.
int FoldedScan(const char* word, double* seconds)
{
    SearchQuery query = {};
    lstrcpynA(query.typed, word, sizeof query.typed);
    BeginSearch(&query);
    const TextFold& fold = SearchFoldTable();
    int found = 0;
    double start = Now();
    for (const std::string& text : Texts)
        if (ContainsFolded(text.c_str(), query.upper, query.length, fold))
            found++;
    *seconds = Now() - start;
    EndSearch(&query);
    return found;
}

// A walk over every record reading its title, as the search reads them.
double RecordWalk()
{
    char title[TITLE_BUFFER];
    double start = Now();
    for (NodeRecord* book = FirstBookRecord(); book; book = NextSiblingRecord(book)) {
        RecordTitle(book, title);
        for (NodeRecord* section = FirstChildRecord(book); section;
             section = NextSiblingRecord(section)) {
            RecordTitle(section, title);
            for (NodeRecord* note = FirstChildRecord(section); note; note = NextSiblingRecord(note))
                RecordTitle(note, title);
        }
    }
    return Now() - start;
}

// The scan alone: the search's walk over the records of every book, parent
// before children, each title read and matched without regard to case and,
// where it missed, the text; the items found are counted, not listed.
int ScanAlone(const char* word, double* seconds)
{
    SearchQuery query = {};
    lstrcpynA(query.typed, word, sizeof query.typed);
    BeginSearch(&query);
    const TextFold& fold = SearchFoldTable();
    char title[TITLE_BUFFER];
    int found = 0;
    double start = Now();
    for (const NodeRecord* record = FirstBookRecord(); record;) {
        RecordTitle(record, title);
        if (ContainsFolded(title, query.upper, query.length, fold) ||
            (record->text && ContainsFolded(record->text, query.upper, query.length, fold)))
            found++;
        const NodeRecord* next = FirstChildRecord(record);
        while (!next && record) {
            next = NextSiblingRecord(record);
            record = ParentRecord(record);
        }
        record = next;
    }
    *seconds = Now() - start;
    EndSearch(&query);
    return found;
}

// The process's committed private memory, region by region.
double PrivateMegabytes()
{
    size_t committed = 0;
    MEMORY_BASIC_INFORMATION region;
    for (const char* at = nullptr; VirtualQuery(at, &region, sizeof region) == sizeof region;) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE)
            committed += region.RegionSize;
        const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
        if (next <= at)
            break;
        at = next;
    }
    return committed / 1e6;
}

struct Timing {
    double seconds;
    int rows;
};

int Runs = 3;
Timing Rare;
std::vector<Timing> Every;
std::vector<double> Scans;
int ScanFound;
double MemoryBefore, MemoryAfter; // around the first search listing every note
double DialogOpen;
double CommandStart;

Timing TimedStart(HWND dialog, const char* word)
{
    SetDlgItemTextA(dialog, IDC_SEARCH_TEXT, word);
    double start = Now();
    SendDlgItemMessageA(dialog, IDC_SEARCH_START, BM_CLICK, 0, 0);
    double seconds = Now() - start;
    return {seconds, (int)SendDlgItemMessageA(dialog, IDC_SEARCH_RESULTS, LVM_GETITEMCOUNT, 0, 0)};
}

void CALLBACK SearchInDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = ThreadDialog();
    if (!dialog)
        return;
    KillTimer(NULL, timer);
    DialogOpen = Now() - CommandStart;
    SendDlgItemMessageA(dialog, IDC_SEARCH_ALL, BM_CLICK, 0, 0);
    Rare = TimedStart(dialog, kRareWord);
    for (int run = 0; run < Runs; run++) {
        double seconds;
        ScanFound = ScanAlone(kEveryWord, &seconds);
        Scans.push_back(seconds);
        SendDlgItemMessageA(dialog, IDC_SEARCH_RESET, BM_CLICK, 0, 0);
        double before = PrivateMegabytes();
        Every.push_back(TimedStart(dialog, kEveryWord));
        if (run == 0) {
            MemoryBefore = before;
            MemoryAfter = PrivateMegabytes();
        }
    }
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

} // namespace

int main(int argc, char** argv)
{
    int notesPerBook = argc > 1 ? atoi(argv[1]) : 10000;
    if (notesPerBook < kSectionsPerBook * 100)
        notesPerBook = kSectionsPerBook * 100;
    if (argc > 2)
        Runs = std::max(1, atoi(argv[2]));
    HWND window = CreateMainWindow(GetModuleHandleA(NULL));
    if (!window) {
        printf("the main window was not created\n");
        return 1;
    }
    ShowWindow(window, SW_SHOWMAXIMIZED);
    PumpMessages();

    double start = Now();
    BuildBooks(notesPerBook);
    double building = Now() - start;

    double plainRare = 1e9, plainEvery = 1e9;
    int plainRareFound = 0, plainEveryFound = 0;
    for (int round = 0; round < 3; round++) {
        double seconds;
        plainRareFound = PlainScan(kRareWord, &seconds);
        plainRare = std::min(plainRare, seconds);
        plainEveryFound = PlainScan(kEveryWord, &seconds);
        plainEvery = std::min(plainEvery, seconds);
    }
    double matching = 1e9;
    int matchingFound = 0;
    for (int round = 0; round < 3; round++) {
        double seconds;
        matchingFound = FoldedScan(kRareWord, &seconds);
        matching = std::min(matching, seconds);
    }
    double walk = RecordWalk();

    SetTimer(NULL, 0, 10, SearchInDialog);
    CommandStart = Now();
    SearchBooks(Main().window, 0, 0);
    if (Every.size() != (size_t)Runs) {
        printf("the search dialog did not run\n");
        return 1;
    }
    std::vector<double> everySeconds;
    for (const Timing& timing : Every)
        everySeconds.push_back(timing.seconds);
    double every = Median(everySeconds), scan = Median(Scans);
    int rows = Every[0].rows;

    long long bytes = 0;
    for (const std::string& text : Texts)
        bytes += (long long)text.size();
    printf("%d notes in %d books, %zu titles and texts, %.1f MB; built in %.1f s\n",
           notesPerBook * kBooks, kBooks, Texts.size(), bytes / 1e6, building);
    printf("%-40s %10s %8s\n", "", "seconds", "found");
    printf("%-40s %10.3f %8d\n", "plain CharUpperA + strstr, 1% word", plainRare, plainRareFound);
    printf("%-40s %10.3f %8d\n", "search all books, 1% word", Rare.seconds, Rare.rows);
    printf("%-40s %10.3f %8d\n", "plain CharUpperA + strstr, 100% word", plainEvery,
           plainEveryFound);
    printf("%-40s %10.3f %8d\n", "search all books, 100% word (median)", every, rows);
    printf("%-40s %10.3f %8d\n", "the scan alone, 100% word (median)", scan, ScanFound);
    printf("%-40s %10.3f\n", "record walk reading every title", walk);
    printf("%-40s %10.3f %8d\n", "the search's own matching, 1% word", matching, matchingFound);
    printf("%-40s %10.3f\n", "opening the dialog (scope tree)", DialogOpen);
    printf("each run, search / scan alone:");
    for (int run = 0; run < Runs; run++)
        printf(" %.3f / %.3f", Every[run].seconds, Scans[run]);
    printf("\n");
    printf("ratio search / plain, 1%% word: %.2f (goal <= 2)\n", Rare.seconds / plainRare);
    printf("ratio search / plain, 100%% word: %.2f\n", every / plainEvery);
    printf("ratio search / scan alone, 100%% word, medians of %d: %.2f (goal <= 3)\n", Runs,
           every / scan);
    printf("memory: %.1f MB before, %.1f MB after listing %d rows: %.0f bytes a row\n",
           MemoryBefore, MemoryAfter, rows, (MemoryAfter - MemoryBefore) * 1e6 / rows);

    DiscardAllBooks();
    DestroyWindow(window);
    return 0;
}
