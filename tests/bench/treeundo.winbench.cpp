// What an undo of a deleted section costs as the section grows, beside the
// undo of a deleted section of one note measured in the same run: the
// branch goes back as one closed item, so the ratio should stay near 1
// however many notes it holds. The redo (the delete done again) is measured
// the same way. The book shows 1,000 other notes beside the section, so the
// tree view's scans of its items cost what they cost in a real book. Each
// case runs three times, side by side with the one-note case, and the
// fastest counts: other programs share the machine.
//   bench_treeundo.exe        prints one line per size
#include "harness.h"

#include <algorithm>
#include <stdio.h>
#include <string>

namespace {

double Seconds()
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return (double)now.QuadPart / (double)frequency.QuadPart;
}

bool RecordAtTop(NodeRecord* book, NodeRecord* record)
{
    for (NodeRecord* child = FirstChildRecord(book); child; child = NextSiblingRecord(child))
        if (child == record)
            return true;
    return false;
}

struct Measured {
    double undo, redo;
};

// A section of notes notes, deleted with its step, then undone and redone.
Measured UndoAndRedo(NodeRecord* book, size_t notes)
{
    NodeRecord* section = AddNode(book, KIND_SECTION, "A section");
    for (size_t note = 0; note < notes; note++)
        AddNode(section, KIND_NOTE, ("Note " + std::to_string(note)).c_str(), "a short text");
    SortChildren(book);
    DeleteWithHistory(section);
    double start = Seconds();
    UndoTreeChange();
    double undone = Seconds();
    RedoTreeChange();
    double redone = Seconds();
    if (RecordAtTop(book, section)) {
        fprintf(stderr, "the redo left the section in the book\n");
        exit(1);
    }
    return Measured{undone - start, redone - undone};
}

} // namespace

int main()
{
    if (!CreateMainWindow(GetModuleHandleA(NULL))) {
        fprintf(stderr, "no main window\n");
        return 1;
    }
    NodeRecord* book = AddBook("Bench");
    for (int note = 0; note < 1000; note++)
        AddNode(book, KIND_NOTE, ("Other " + std::to_string(note)).c_str(), "");
    if (!ExpandRecord(book)) {
        fprintf(stderr, "the book could not be opened\n");
        return 1;
    }
    printf("undo: the undo of the delete of a section of N notes (the section comes back);\n"
           "redo: the delete done again; ratios against the same for a section of 1 note\n\n");
    printf("%-8s %10s %10s %10s %10s\n", "notes", "undo ms", "ratio", "redo ms", "ratio");
    const size_t counts[] = {1000, 10000, 100000};
    for (size_t notes : counts) {
        Measured big = {1e9, 1e9}, one = {1e9, 1e9};
        for (int round = 0; round < 3; round++) {
            Measured b = UndoAndRedo(book, notes), o = UndoAndRedo(book, 1);
            big.undo = std::min(big.undo, b.undo);
            big.redo = std::min(big.redo, b.redo);
            one.undo = std::min(one.undo, o.undo);
            one.redo = std::min(one.redo, o.redo);
        }
        printf("%-8u %10.2f %10.2f %10.2f %10.2f\n", (unsigned)notes, big.undo * 1000,
               big.undo / one.undo, big.redo * 1000, big.redo / one.redo);
        fflush(stdout);
    }
    DeleteSubtree(book);
    DestroyWindow(Main().window);
    return 0;
}
