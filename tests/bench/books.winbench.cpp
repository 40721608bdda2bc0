// Big books in the real organiser against the bare tree view, side by side in
// one run under Wine. For each book (flat: 10 sections of notes; deep: four
// or three levels of ten sections with ten notes in each deepest one) it
// times load, New note and rename in the last of the largest sections, Save
// all and close, and the same platform work done by a bare tree view of the
// same style and size: insert, one walk reading text, parameter and children
// flag, the control's own sort of that section, delete; and what New note and
// rename cannot do without: selecting the new note, setting its text, sorting
// the open section. Painting is left out: the windows are painted between the
// operations, untimed. Prints the medians and their ratios to the floor and
// to that platform work; scripts/bench-books.sh builds and runs it.
//   bench_books.exe [runs]     (default 3)
#include "harness.h"
#include "memorybook.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double Seconds()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        return value;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return double(now.QuadPart) / double(frequency.QuadPart);
}

template <class Work> double Timed(Work&& work)
{
    double start = Seconds();
    work();
    return Seconds() - start;
}

// About a hundred bytes of text a note, as the notes of a busy book.
std::string NoteText(size_t index)
{
    return "Note number " + std::to_string(index) +
           " of the benchmark, a line or two of what a user writes down.\r\n";
}

std::string Numbered(const char* stem, size_t number)
{
    char title[64];
    snprintf(title, sizeof title, "%s %06u", stem, unsigned(number));
    return title;
}

MemoryBook FlatBook(size_t sections, size_t notes)
{
    MemoryBook book{"Flat", "Sections of many notes", {}};
    for (size_t s = 0; s < sections; s++) {
        book.entries.push_back({kEntrySection, Numbered("Section", s), "Section text", 0});
        for (size_t n = 0; n < notes; n++)
            book.entries.push_back({kEntryNote, Numbered("Note", n), NoteText(n), 1});
    }
    return book;
}

// Ten sections a level, sectionLevels deep, ten notes in each deepest one.
void AddLevel(MemoryBook& book, size_t depth, size_t sectionLevels)
{
    for (size_t i = 0; i < 10; i++) {
        if (depth == sectionLevels) {
            book.entries.push_back({kEntryNote, Numbered("Note", i), NoteText(i), depth});
            continue;
        }
        book.entries.push_back({kEntrySection, Numbered("Section", i), "Section text", depth});
        AddLevel(book, depth + 1, sectionLevels);
    }
}

MemoryBook DeepBook(size_t sectionLevels)
{
    MemoryBook book{"Deep", "Sections in sections", {}};
    AddLevel(book, 0, sectionLevels);
    return book;
}

HTREEITEM Next(HWND tree, HTREEITEM item, UINT relation)
{
    return (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, relation, (LPARAM)item);
}

HTREEITEM LastChild(HWND tree, HTREEITEM parent)
{
    HTREEITEM last = NULL;
    for (HTREEITEM child = Next(tree, parent, TVGN_CHILD); child;
         child = Next(tree, child, TVGN_NEXT))
        last = child;
    return last;
}

// The last section on the path of last sections: the last of the largest.
HTREEITEM LargestSection(HWND tree, HTREEITEM book, size_t sectionLevels)
{
    HTREEITEM section = book;
    for (size_t level = 0; level < sectionLevels; level++)
        section = LastChild(tree, section);
    return section;
}

struct Times {
    double insert, walk, sort, erase;       // the bare tree view
    double select, setText, sortOpen;       // the same, for New note and rename
    double load, note, rename, save, close; // the organiser
};

// --- the bare tree view ------------------------------------------------------

HWND MakeBareTree()
{
    RECT area;
    GetWindowRect(Store().tree, &area);
    HWND host = CreateWindowExA(0, "STATIC", "floor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                area.right - area.left + 16, area.bottom - area.top + 40, NULL,
                                NULL, GetModuleHandleA(NULL), NULL);
    DWORD style = (DWORD)GetWindowLongA(Store().tree, GWL_STYLE);
    HWND tree = CreateWindowExA((DWORD)GetWindowLongA(Store().tree, GWL_EXSTYLE), WC_TREEVIEWA, "",
                                style | WS_VISIBLE, 0, 0, area.right - area.left,
                                area.bottom - area.top, host, NULL, GetModuleHandleA(NULL), NULL);
    SendMessageA(tree, TVM_SETIMAGELIST, TVSIL_NORMAL,
                 SendMessageA(Store().tree, TVM_GETIMAGELIST, TVSIL_NORMAL, 0));
    return tree;
}

HTREEITEM BareInsert(HWND tree, HTREEITEM parent, const char* title, LPARAM parameter)
{
    TVINSERTSTRUCTA insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = const_cast<char*>(title);
    insert.item.iImage = 2;
    insert.item.iSelectedImage = 3;
    insert.item.lParam = parameter;
    return (HTREEITEM)SendMessageA(tree, TVM_INSERTITEMA, 0, (LPARAM)&insert);
}

HTREEITEM BareLoad(HWND tree, const MemoryBook& book)
{
    HTREEITEM root = BareInsert(tree, TVI_ROOT, book.name.c_str(), 1);
    std::vector<HTREEITEM> parents(1, root);
    for (size_t i = 0; i < book.entries.size(); i++) {
        const MemoryEntry& entry = book.entries[i];
        parents.resize(entry.depth + 1);
        parents.push_back(BareInsert(tree, parents[entry.depth], entry.title.c_str(), LPARAM(i)));
    }
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)root);
    return root;
}

// One message for text, parameter and children flag per item, and the
// navigation: the first child of a parent, else the next sibling.
size_t BareWalk(HWND tree, HTREEITEM root)
{
    size_t bytes = 0;
    char title[TITLE_BUFFER];
    std::vector<HTREEITEM> open;
    HTREEITEM item = Next(tree, root, TVGN_CHILD);
    for (;;) {
        if (!item) {
            if (open.empty())
                return bytes;
            item = Next(tree, open.back(), TVGN_NEXT);
            open.pop_back();
            continue;
        }
        TVITEMA request = {};
        request.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
        request.hItem = item;
        request.pszText = title;
        request.cchTextMax = TITLE_LIMIT;
        SendMessageA(tree, TVM_GETITEMA, 0, (LPARAM)&request);
        bytes += strlen(title) + size_t(request.lParam & 1);
        if (request.cChildren) {
            open.push_back(item);
            item = Next(tree, item, TVGN_CHILD);
        } else {
            item = Next(tree, item, TVGN_NEXT);
        }
    }
}

void MeasureFloor(const MemoryBook& book, size_t sectionLevels, Times* times)
{
    HWND tree = MakeBareTree();
    HTREEITEM root = NULL;
    times->insert = Timed([&] { root = BareLoad(tree, book); });
    PumpMessages();
    size_t walked = 0;
    times->walk = Timed([&] { walked = BareWalk(tree, root); });
    if (walked == 0)
        fprintf(stderr, "the bare walk read nothing\n");
    HTREEITEM section = LargestSection(tree, root, sectionLevels);
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)section);
    HTREEITEM note = BareInsert(tree, section, "New note", 0);
    times->sort = Timed([&] { SendMessageA(tree, TVM_SORTCHILDREN, 0, (LPARAM)section); });
    times->select = Timed([&] { SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)note); });
    PumpMessages();
    TVITEMA rename = {};
    rename.mask = TVIF_HANDLE | TVIF_TEXT;
    rename.hItem = note;
    rename.pszText = const_cast<char*>("Note 000005 renamed");
    times->setText = Timed([&] { SendMessageA(tree, TVM_SETITEMA, 0, (LPARAM)&rename); });
    times->sortOpen = Timed([&] { SendMessageA(tree, TVM_SORTCHILDREN, 0, (LPARAM)section); });
    times->erase = Timed([&] { SendMessageA(tree, TVM_DELETEITEM, 0, (LPARAM)root); });
    DestroyWindow(GetParent(tree));
    PumpMessages();
}

// --- the organiser ---------------------------------------------------------

bool Fail(const char* what)
{
    fprintf(stderr, "benchmark stopped: %s\n", what);
    return false;
}

bool MeasureOrganiser(const MemoryBook& book, size_t sectionLevels, const std::string& path,
                      Times* times)
{
    std::vector<uint8_t> file = EncodeMemoryBook(book, PasswordKey{});
    if (!WriteWholeFile(path, std::string(file.begin(), file.end())))
        return Fail("the book file could not be written");
    DialogAnswerer answerer;
    bool loaded = false;
    times->load = Timed([&] { loaded = LoadBook(path.c_str(), true); });
    PumpMessages();
    HTREEITEM root = NextItem(NULL, TVGN_ROOT);
    if (!loaded || !root)
        return Fail("the book did not load");

    SendMessageA(Store().tree, TVM_SELECTITEM, TVGN_CARET,
                 (LPARAM)LargestSection(Store().tree, root, sectionLevels));
    times->note = Timed([&] { AddNote(Main().window); });
    PumpMessages();
    HTREEITEM note = SelectedItem();
    HWND edit = (HWND)SendMessageA(Store().tree, TVM_EDITLABELA, 0, (LPARAM)note);
    if (!edit)
        return Fail("no edit box for the rename");
    SetWindowTextA(edit, "Note 000005 renamed");
    times->rename = Timed([&] { SendMessageA(Store().tree, TVM_ENDEDITLABELNOW, FALSE, 0); });
    PumpMessages();

    times->save = Timed([&] { SaveAllBooks(Main().window); });
    bool closed = false;
    times->close = Timed([&] { closed = CloseBook(Main().window, AsBook(ItemRecord(root))); });
    PumpMessages();
    if (!answerer.shown.empty())
        return Fail(("a message was shown: " + answerer.shown[0].text).c_str());
    if (!closed || NextItem(NULL, TVGN_ROOT))
        return Fail("the book did not close");

    std::string saved = ReadWholeFile(path);
    std::vector<uint8_t> image(saved.begin(), saved.end());
    MemoryBook back;
    if (DecodeMemoryBook(image, PasswordKey{}, &back) != Decoded::Book ||
        back.entries.size() != book.entries.size() + 1)
        return Fail("the saved book does not hold the new note");
    return true;
}

// --- the table ---------------------------------------------------------------

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Each operation against its floor, and against all the platform work it
// cannot do without: New note also selects the new note (which opens its
// section), rename also sets the text and sorts an open section.
struct Row {
    const char* operation;
    double Times::*organiser;
    const char* floorName;
    double Times::*floor;
    double goal;
    std::vector<double Times::*> platform;
};

const Row Rows[] = {
    {"load", &Times::load, "insert", &Times::insert, 1.3, {&Times::insert}},
    {"Save all", &Times::save, "walk", &Times::walk, 1.3, {&Times::walk}},
    {"close", &Times::close, "delete", &Times::erase, 1.5, {&Times::erase}},
    {"New note", &Times::note, "sort", &Times::sort, 3.0, {&Times::sort, &Times::select}},
    {"rename", &Times::rename, "sort", &Times::sort, 3.0, {&Times::setText, &Times::sortOpen}},
};

struct Case {
    const char* name;
    MemoryBook book;
    size_t sectionLevels;
};

bool RunCase(const Case& c, int runs)
{
    std::string path = TestFolder() + "\\" + c.name + ".QY";
    std::vector<Times> measured;
    for (int run = 0; run < runs; run++) {
        Times times = {};
        MeasureFloor(c.book, c.sectionLevels, &times);
        if (!MeasureOrganiser(c.book, c.sectionLevels, path, &times))
            return false;
        measured.push_back(times);
    }
    for (const Row& row : Rows) {
        std::vector<double> mine, floor, platform;
        for (const Times& times : measured) {
            mine.push_back(times.*row.organiser);
            floor.push_back(times.*row.floor);
            double whole = 0;
            for (double Times::*part : row.platform)
                whole += times.*part;
            platform.push_back(whole);
        }
        double ours = Median(mine), theirs = Median(floor), needed = Median(platform);
        printf("%-10s %-9s %9.1f ms  %-6s %9.1f ms %6.2fx (goal %.1fx)  %9.1f ms %6.2fx\n", c.name,
               row.operation, ours * 1000, row.floorName, theirs * 1000,
               theirs > 0 ? ours / theirs : 0.0, row.goal, needed * 1000,
               needed > 0 ? ours / needed : 0.0);
    }
    fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    int runs = argc > 1 ? atoi(argv[1]) : 3;
    if (runs < 1)
        runs = 1;
    if (!CreateMainWindow(GetModuleHandleA(NULL)))
        return Fail("no main window"), 1;
    ShowWindow(Main().window, SW_SHOWMAXIMIZED);
    UpdateWindow(Main().window);
    PumpMessages();

    printf("medians of %d runs; each time against the bare tree view's in the same run\n", runs);
    printf("%-10s %-9s %12s  %-6s %12s %6s %10s  %12s %6s\n", "book", "operation", "organiser",
           "floor", "", "ratio", "", "platform", "ratio");
    const Case cases[] = {
        {"flat-10k", FlatBook(10, 1000), 1},
        {"deep-11k", DeepBook(3), 3},
        {"flat-100k", FlatBook(10, 10000), 1},
        {"deep-111k", DeepBook(4), 4},
    };
    bool done = true;
    for (const Case& c : cases)
        done = done && RunCase(c, runs);
    DestroyWindow(Main().window);
    PumpMessages();
    return done ? 0 : 1;
}
