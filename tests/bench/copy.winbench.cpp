// How fast CopySubtree copies a big section into an open section of the
// real TreeControl and the copy is then opened, beside what the tree view
// itself needs to show the same: a bare insert of the items then shown (the
// copy and its children) under the same parent, in the order they end up
// in, with nothing read and nothing sorted. Each branch is a section of N
// notes, flat or in sub-sections of 100, in the order of siblings as the
// program keeps them; a branch read from a file in another order costs one
// sort per level on top. Each case runs three times, side by side with the
// bare insert, and the fastest of each counts: other programs share the
// machine.
//   bench_copy.exe            prints one line per case, then the ratios
#include "harness.h"

#include <algorithm>
#include <random>
#include <stdio.h>
#include <string>
#include <vector>

namespace {

double Seconds()
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return (double)now.QuadPart / (double)frequency.QuadPart;
}

// The branch: sections[s] holds the titles of its notes; a flat branch is one
// section of all notes, straight in the source.
struct Shape {
    bool flat;
    std::vector<std::string> sectionTitles;
    std::vector<std::vector<std::string>> noteTitles;
};

Shape MakeShape(size_t notes, bool flat, std::mt19937& random)
{
    std::vector<std::string> titles;
    for (size_t i = 0; i < notes; i++)
        titles.push_back("Note " + std::to_string(i));
    std::shuffle(titles.begin(), titles.end(), random);
    Shape shape{flat, {}, {}};
    size_t perSection = flat ? notes : 100;
    for (size_t first = 0; first < notes; first += perSection) {
        shape.sectionTitles.push_back("Part " + std::to_string(first / perSection));
        shape.noteTitles.emplace_back(titles.begin() + first,
                                      titles.begin() + std::min(notes, first + perSection));
        std::sort(shape.noteTitles.back().begin(), shape.noteTitles.back().end());
    }
    return shape;
}

void Build(NodeRecord* source, const Shape& shape)
{
    for (size_t s = 0; s < shape.noteTitles.size(); s++) {
        NodeRecord* parent =
            shape.flat ? source : AddNode(source, KIND_SECTION, shape.sectionTitles[s].c_str());
        for (const std::string& title : shape.noteTitles[s])
            AddNode(parent, KIND_NOTE, title.c_str(), "a short text of a note");
    }
}

HTREEITEM BareInsert(HWND tree, HTREEITEM parent, const char* title)
{
    TVINSERTSTRUCTA insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = (char*)title;
    insert.item.iImage = IMAGE_NOTE;
    insert.item.iSelectedImage = IMAGE_NOTE_OPEN;
    return (HTREEITEM)SendMessageA(tree, TVM_INSERTITEMA, 0, (LPARAM)&insert);
}

// The items the opened copy shows, made bare in the tree under into: the
// section and its notes, or its sub-sections.
double TimeBareInsert(HWND tree, HTREEITEM into, const Shape& shape)
{
    double start = Seconds();
    HTREEITEM top = BareInsert(tree, into, "Source");
    if (shape.flat) {
        for (const std::string& title : shape.noteTitles[0])
            BareInsert(tree, top, title.c_str());
    } else {
        for (const std::string& title : shape.sectionTitles)
            BareInsert(tree, top, title.c_str());
    }
    double took = Seconds() - start;
    SendMessageA(tree, TVM_DELETEITEM, 0, (LPARAM)top);
    return took;
}

double TimeCopy(NodeRecord* source, NodeRecord* into)
{
    double start = Seconds();
    CopyResult result = CopySubtree(source, into, true);
    bool opened = result == Copied && ExpandRecord(FirstChildRecord(into));
    double took = Seconds() - start;
    if (!opened) {
        fprintf(stderr, "the copy failed\n");
        exit(1);
    }
    DeleteSubtree(FirstChildRecord(into));
    return took;
}

struct Measured {
    double copy, bare, empty;
};

Measured Measure(size_t notes, bool flat)
{
    std::mt19937 random(20261221);
    Shape shape = MakeShape(notes, flat, random);
    std::sort(shape.sectionTitles.begin(), shape.sectionTitles.end());
    NodeRecord* book = AddBook("Bench");
    NodeRecord* source = AddNode(book, KIND_SECTION, "Source");
    NodeRecord* into = AddNode(book, KIND_SECTION, "Target");
    Build(source, shape);
    if (!ExpandRecord(book) || !ExpandRecord(into)) {
        fprintf(stderr, "the target could not be opened\n");
        exit(1);
    }
    HWND empty = CreateWindowExA(0, WC_TREEVIEWA, "", WS_CHILD, 0, 0, 100, 100, Main().window, NULL,
                                 NULL, NULL);
    Measured measured = {1e9, 1e9, 1e9};
    for (int round = 0; round < 3; round++) {
        measured.copy = std::min(measured.copy, TimeCopy(source, into));
        measured.bare = std::min(measured.bare, TimeBareInsert(Store().tree, into->item, shape));
        measured.empty = std::min(measured.empty, TimeBareInsert(empty, TVI_ROOT, shape));
    }
    DestroyWindow(empty);
    DeleteSubtree(book);
    return measured;
}

} // namespace

int main()
{
    if (!CreateMainWindow(GetModuleHandleA(NULL))) {
        fprintf(stderr, "no main window\n");
        return 1;
    }
    const size_t counts[] = {1000, 10000, 20000};
    printf("copy: CopySubtree of the section beside its source in TreeControl, then opened\n"
           "bare: the items it shows then inserted there, bare; ratio = copy / bare\n"
           "empty: the same items inserted bare into an empty tree view\n\n");
    printf("%-8s %-13s %10s %10s %7s %10s\n", "notes", "layout", "copy s", "bare s", "ratio",
           "empty s");
    for (bool flat : {true, false}) {
        Measured at[3];
        for (int i = 0; i < 3; i++) {
            at[i] = Measure(counts[i], flat);
            printf("%-8u %-13s %10.3f %10.3f %7.2f %10.3f\n", (unsigned)counts[i],
                   flat ? "flat" : "sections/100", at[i].copy, at[i].bare, at[i].copy / at[i].bare,
                   at[i].empty);
            fflush(stdout);
        }
        printf("%-8s %-13s %10.2f %10.2f %7s %10.2f   (time 20k / time 10k)\n", "20k/10k",
               flat ? "flat" : "sections/100", at[2].copy / at[1].copy, at[2].bare / at[1].bare, "",
               at[2].empty / at[1].empty);
    }
    DestroyWindow(Main().window);
    return 0;
}
