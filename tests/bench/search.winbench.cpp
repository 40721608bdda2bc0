// How long Search takes over all open books of 100,000 notes, beside a plain
// loop that upper-cases each of the same texts with CharUpperA and looks for
// the word with strstr, timed in the same run. The search is the real one:
// the dialog opened by the command, "All books" chosen, Start clicked.
//   bench_search.exe [notes per book]      (default 10,000; 10 books)
#include "harness.h"
#include "tree/searchmatch.h"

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

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

LARGE_INTEGER Now()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now;
}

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
        HTREEITEM book = AddBook(title.c_str(), description.c_str());
        for (int s = 0; s < kSectionsPerBook; s++) {
            std::string sectionTitle = Remember("Section " + std::to_string(s));
            std::string sectionText = Remember(RandomText(random, 200));
            HTREEITEM section =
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
    LARGE_INTEGER start = Now();
    for (const std::string& text : Texts) {
        copy.assign(text.c_str(), text.c_str() + text.size() + 1);
        CharUpperA(copy.data());
        if (strstr(copy.data(), upper))
            found++;
    }
    *seconds = Seconds(start, Now());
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
    LARGE_INTEGER start = Now();
    for (const std::string& text : Texts)
        if (ContainsFolded(text.c_str(), query.upper, query.length, fold))
            found++;
    *seconds = Seconds(start, Now());
    EndSearch(&query);
    return found;
}

// A walk over every record reading its title, as the search reads them.
double RecordWalk()
{
    char title[TITLE_BUFFER];
    LARGE_INTEGER start = Now();
    for (NodeRecord* book = FirstBookRecord(); book; book = NextSiblingRecord(book)) {
        RecordTitle(book, title);
        for (NodeRecord* section = FirstChildRecord(book); section;
             section = NextSiblingRecord(section)) {
            RecordTitle(section, title);
            for (NodeRecord* note = FirstChildRecord(section); note; note = NextSiblingRecord(note))
                RecordTitle(note, title);
        }
    }
    return Seconds(start, Now());
}

struct Timing {
    const char* word;
    double seconds;
    int rows;
};

std::vector<Timing> Timings;
double DialogOpen;
LARGE_INTEGER CommandStart;

void CALLBACK SearchInDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = ThreadDialog();
    if (!dialog)
        return;
    KillTimer(NULL, timer);
    DialogOpen = Seconds(CommandStart, Now());
    SendDlgItemMessageA(dialog, IDC_SEARCH_ALL, BM_CLICK, 0, 0);
    for (const char* word : {kRareWord, kEveryWord}) {
        SetDlgItemTextA(dialog, IDC_SEARCH_TEXT, word);
        LARGE_INTEGER start = Now();
        SendDlgItemMessageA(dialog, IDC_SEARCH_START, BM_CLICK, 0, 0);
        double seconds = Seconds(start, Now());
        int rows = (int)SendDlgItemMessageA(dialog, IDC_SEARCH_RESULTS, LVM_GETITEMCOUNT, 0, 0);
        Timings.push_back({word, seconds, rows});
    }
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

} // namespace

int main(int argc, char** argv)
{
    int notesPerBook = argc > 1 ? atoi(argv[1]) : 10000;
    if (notesPerBook < kSectionsPerBook * 100)
        notesPerBook = kSectionsPerBook * 100;
    HWND window = CreateMainWindow(GetModuleHandleA(NULL));
    if (!window) {
        printf("the main window was not created\n");
        return 1;
    }
    ShowWindow(window, SW_SHOWMAXIMIZED);
    PumpMessages();

    LARGE_INTEGER start = Now();
    BuildBooks(notesPerBook);
    double building = Seconds(start, Now());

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
    if (Timings.size() != 2) {
        printf("the search dialog did not run\n");
        return 1;
    }

    long long bytes = 0;
    for (const std::string& text : Texts)
        bytes += (long long)text.size();
    printf("%d notes in %d books, %zu titles and texts, %.1f MB; built in %.1f s\n",
           notesPerBook * kBooks, kBooks, Texts.size(), bytes / 1e6, building);
    printf("%-40s %10s %8s\n", "", "seconds", "found");
    printf("%-40s %10.3f %8d\n", "plain CharUpperA + strstr, 1% word", plainRare, plainRareFound);
    printf("%-40s %10.3f %8d\n", "search all books, 1% word", Timings[0].seconds, Timings[0].rows);
    printf("%-40s %10.3f %8d\n", "plain CharUpperA + strstr, 100% word", plainEvery,
           plainEveryFound);
    printf("%-40s %10.3f %8d\n", "search all books, 100% word", Timings[1].seconds,
           Timings[1].rows);
    printf("%-40s %10.3f\n", "record walk reading every title", walk);
    printf("%-40s %10.3f %8d\n", "the search's own matching, 1% word", matching, matchingFound);
    printf("%-40s %10.3f\n", "opening the dialog (scope tree)", DialogOpen);
    printf("ratio search / plain, 1%% word: %.2f (goal <= 2)\n", Timings[0].seconds / plainRare);
    printf("ratio search / plain, 100%% word: %.2f\n", Timings[1].seconds / plainEvery);

    DiscardAllBooks();
    DestroyWindow(window);
    return 0;
}
