// What the text box's undo history costs a key in a note of 32,766 bytes,
// under Wine, in the real main window: a key (down, character, up, and the
// paint it causes) with the history recording and with it quiet, taking
// turns in one run, and the recording of one key's change alone. Prints a
// table; no test.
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

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// One key as the user types it, with the repaint it causes.
void Key(HWND box, char character)
{
    UINT virtualKey = character == ' ' ? VK_SPACE : (UINT)(character - 'a' + 'A');
    SendMessageA(box, WM_KEYDOWN, virtualKey, 1);
    SendMessageA(box, WM_CHAR, (WPARAM)character, 1);
    SendMessageA(box, WM_KEYUP, virtualKey, 0xC0000001);
    UpdateWindow(box);
}

} // namespace

int main()
{
    if (!CreateMainWindow(GetModuleHandleA(NULL)))
        return 1;
    ShowWindow(Main().window, SW_SHOWMAXIMIZED);
    UpdateWindow(Main().window);
    NodeRecord* book = AddBook("Bench");
    // The keys fill the note up to the limit.
    const int keys = 600;
    std::string text;
    while (text.size() < NOTE_LIMIT - keys * 3 / 2)
        text += "a line of words in a note to type in\r\n";
    text.resize(NOTE_LIMIT - keys * 3 / 2, 'x');
    NodeRecord* note = AddNode(book, KIND_NOTE, "note", text.c_str());
    SelectItem(note);
    HWND box = Editor().textBox;
    SetFocus(box);
    SendMessageA(box, EM_SETSEL, (WPARAM)(text.size() / 2), (LPARAM)(text.size() / 2));

    // Words of five letters and a blank, so that steps both grow and begin.
    const char typed[] = "words ";
    std::vector<double> with, without, record;
    for (int i = 0; i < keys; ++i) {
        char character = typed[i % 6];
        bool quiet = i % 2 != 0;
        Editor().session.quiet = quiet;
        double start = Now();
        Key(box, character);
        (quiet ? without : with).push_back(Now() - start);
    }
    Editor().session.quiet = false;
    for (int i = 0; i < keys / 2; ++i) {
        Editor().session.quiet = true;
        Key(box, typed[i % 6]);
        Editor().session.quiet = false;
        double start = Now();
        RecordTextBoxChange();
        record.push_back(Now() - start);
    }
    int bytes = GetWindowTextLengthA(box);
    double keyWith = Median(with), keyWithout = Median(without), recordOnly = Median(record);
    printf("note of %d bytes at the start, %d at the end\n", (int)text.size(), bytes);
    printf("%-28s %10s\n", "", "ms");
    printf("%-28s %10.3f\n", "key, history quiet (floor)", keyWithout);
    printf("%-28s %10.3f\n", "key, history recording", keyWith);
    printf("%-28s %10.3f\n", "recording one key alone", recordOnly);
    printf("recording / key: %.2f%%; (key with - key without) / key without: %.2f%%\n",
           100.0 * recordOnly / keyWithout, 100.0 * (keyWith - keyWithout) / keyWithout);
    DiscardAllBooks();
    DestroyWindow(Main().window);
    return 0;
}
