// How long Replace All takes in the real text box under Wine, next to the
// least the text box itself costs for the same result (putting the finished
// text in with one replacement) and next to replacing one match after
// another, measured side by side in one run. Prints a table; no test.
#include "harness.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

double Now()
{
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return (double)counter.QuadPart * 1000.0 / (double)frequency.QuadPart;
}

// The median of runs of action, each on a fresh copy of text in TextBox.
template <class Action> double MedianMs(const std::string& text, int runs, Action action)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        SetWindowTextA(Editor().textBox, text.c_str());
        SendMessageA(Editor().textBox, EM_SETSEL, 0, 0);
        double start = Now();
        action();
        times.push_back(Now() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

std::string Matches(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "a ";
    return text;
}

struct Row {
    int matches;
    double floorMs, oneStepMs, oneByOneMs;
};

Row Measure(int matches, bool oneByOne)
{
    std::string text = Matches(matches);
    std::string result = text;
    std::replace(result.begin(), result.end(), 'a', 'b');
    Row row{matches, 0, 0, 0};
    row.floorMs = MedianMs(text, 5, [&] {
        SendMessageA(Editor().textBox, EM_SETSEL, 0, -1);
        SendMessageA(Editor().textBox, EM_REPLACESEL, TRUE, (LPARAM)result.c_str());
    });
    bool stopped = false;
    int count = 0;
    row.oneStepMs = MedianMs(
        text, 5, [&] { count = ReplaceAllInTextBox(Editor().textBox, "a", "b", true, &stopped); });
    if (count != matches || GetWindowTextLengthA(Editor().textBox) != (int)result.size())
        fprintf(stderr, "Replace All replaced %d of %d\n", count, matches);
    if (oneByOne)
        row.oneByOneMs = MedianMs(text, 1, [&] {
            while (ReplaceNextInTextBox(Editor().textBox, "a", "b", true))
                ;
        });
    return row;
}

} // namespace

int main()
{
    if (!CreateMainWindow(GetModuleHandleA(NULL)))
        return 1;
    ShowWindow(Main().window, SW_SHOWMAXIMIZED);
    UpdateWindow(Main().window);
    NodeRecord* book = AddBook("Bench");
    NodeRecord* note = AddNode(book, KIND_NOTE, "note");
    SelectItem(note);

    printf("%-8s %12s %14s %8s %16s %10s\n", "matches", "floor ms", "Replace All ms", "/floor",
           "one by one ms", "/Replace All");
    const struct {
        int matches;
        bool oneByOne;
    } sizes[] = {{500, true}, {2000, true}, {NOTE_LIMIT / 2, false}};
    for (const auto& size : sizes) {
        Row row = Measure(size.matches, size.oneByOne);
        printf("%-8d %12.2f %14.2f %8.2f", row.matches, row.floorMs, row.oneStepMs,
               row.oneStepMs / row.floorMs);
        if (size.oneByOne)
            printf(" %16.2f %10.1f", row.oneByOneMs, row.oneByOneMs / row.oneStepMs);
        printf("\n");
    }
    DiscardAllBooks();
    DestroyWindow(Main().window);
    return 0;
}
