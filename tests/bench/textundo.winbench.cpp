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
} // namespace

int main()
{
    if (!CreateMainWindow(GetModuleHandleA(NULL)))
        return 1;
    ShowWindow(Main().window, SW_SHOWMAXIMIZED);
    UpdateWindow(Main().window);
    NodeRecord* book = AddBook("Bench");
    std::string text;
    while (text.size() + 40 < 32766)
        text += "a line of words in a note to type in\r\n";
    NodeRecord* note = AddNode(book, KIND_NOTE, "note", text.c_str());
    SelectItem(note);
    SetFocus(Editor().textBox);
    HWND box = Editor().textBox;
    SendMessageA(box, EM_SETSEL, 16000, 16000);
    std::vector<double> key, keyPaint, read, len, sel;
    std::string buffer(40000, 0);
    for (int i = 0; i < 200; ++i) {
        double a = Now();
        SendMessageA(box, WM_KEYDOWN, 'X', 0x00000001);
        SendMessageA(box, WM_CHAR, 'x', 0x00000001);
        SendMessageA(box, WM_KEYUP, 'X', 0xC0000001);
        double b = Now();
        UpdateWindow(box);
        double c = Now();
        GetWindowTextA(box, &buffer[0], 40000);
        double d = Now();
        GetWindowTextLengthA(box);
        double e = Now();
        DWORD s, t;
        SendMessageA(box, EM_GETSEL, (WPARAM)&s, (LPARAM)&t);
        SendMessageA(box, EM_LINEFROMCHAR, s, 0);
        double f = Now();
        key.push_back(b - a);
        keyPaint.push_back(c - a);
        read.push_back(d - c);
        len.push_back(e - d);
        sel.push_back(f - e);
        SendMessageA(box, WM_KEYDOWN, VK_BACK, 0x00000001);
        SendMessageA(box, WM_CHAR, 8, 0x00000001);
        SendMessageA(box, WM_KEYUP, VK_BACK, 0xC0000001);
        UpdateWindow(box);
    }
    for (auto* v : {&key, &keyPaint, &read, &len, &sel}) {
        std::sort(v->begin(), v->end());
        printf("%.4f ms\n", (*v)[v->size() / 2]);
    }
    DiscardAllBooks();
    DestroyWindow(Main().window);
    return 0;
}
