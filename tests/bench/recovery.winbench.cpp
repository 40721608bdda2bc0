// What the recovery copies of a 30 MB book cost. First one recovery write
// (the state taken from the records into the block the write before used,
// sealed, written beside its copy, flushed and renamed), and the part of it
// that runs where the records are,
// next to one bare write and flush of the same bytes, each five times in
// turn. Then keystrokes typed at 10 a second into a note of that book for
// 25 seconds while recovery copies are written, and the same typing with the
// recovery timer stopped after each key: the longest gap between two
// keystrokes, and how many copies were written meanwhile.
//   bench_recovery.exe
#include "savetiming.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

void Pump()
{
    MSG message;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// Runs the messages until the moment comes.
void PumpUntil(double moment)
{
    for (double now = Now(); now < moment; now = Now()) {
        MsgWaitForMultipleObjects(0, NULL, FALSE, (DWORD)((moment - now) * 1000) + 1, QS_ALLINPUT);
        Pump();
    }
}

FILETIME WriteTime(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

struct Typing {
    double longestGap;
    int copies;
};

// A key every 100 ms, each pressed as the keyboard sends it; the gap is
// between the moments two keys had been handled.
Typing TypeFor(double seconds, bool recovery, const std::string& copy)
{
    HWND textBox = Editor().textBox;
    Typing result{0, 0};
    FILETIME last = WriteTime(copy);
    double start = Now(), handled = start;
    for (int key = 0; key * 0.1 < seconds; key++) {
        PumpUntil(start + key * 0.1);
        PostMessageA(textBox, WM_KEYDOWN, 'A', 1);
        PostMessageA(textBox, WM_CHAR, 'a' + key % 26, 1);
        PostMessageA(textBox, WM_KEYUP, 'A', 0xC0000001);
        Pump();
        if (!recovery) {
            KillTimer(Main().window, RECOVERY_TIMER);
            Main().recovery.armed = false;
        }
        double now = Now();
        if (key > 0)
            result.longestGap = std::max(result.longestGap, now - handled);
        handled = now;
        FILETIME written = WriteTime(copy);
        if (CompareFileTime(&written, &last) != 0) {
            result.copies++;
            last = written;
        }
    }
    return result;
}

} // namespace

int main()
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string folder = std::string(temp) + "qy-bench-recovery";
    CreateDirectoryA(folder.c_str(), NULL);
    SetEnvironmentVariableA("LOCALAPPDATA", folder.c_str());
    std::string path = folder + "\\bench.qy";
    if (!CreateMainWindow(GetModuleHandleA(NULL))) {
        fprintf(stderr, "no main window\n");
        return 1;
    }
    ShowWindow(Main().window, SW_SHOWMAXIMIZED);
    NodeRecord* book = AddBook("Bench", "a book of 30 MB", path.c_str());
    std::string text(30000, 'q');
    NodeRecord* note = NULL;
    for (int section = 0; section < 10; section++) {
        NodeRecord* parent =
            AddNode(book, KIND_SECTION, ("section " + std::to_string(section)).c_str());
        for (int n = 0; n < 100; n++)
            note = AddNode(parent, KIND_NOTE, ("note " + std::to_string(n)).c_str(), text.c_str());
    }
    if (SaveBook(book) != Saved) {
        fprintf(stderr, "the first save failed\n");
        return 1;
    }
    BookRecord* record = BookOf(book);
    record->modified = 1;
    std::vector<double> bare, prepare, write;
    std::string copy;
    // One job for all the writes, as the organiser keeps the last one's block.
    RecoveryJob job;
    for (int run = 0; run < 5; run++) {
        double start = Now();
        bool ok = PrepareRecoveryJob(*record, NULL, "", &job) == Saved;
        double prepared = Now();
        ok = ok && WriteRecoveryJob(&job) == Saved;
        write.push_back(Now() - start);
        prepare.push_back(prepared - start);
        copy = job.files.copy;
        std::string bytes = ReadWholeFile(copy);
        start = Now();
        ok = ok && WriteBare(folder + "\\bare.qy", bytes);
        bare.push_back(Now() - start);
        if (!ok) {
            fprintf(stderr, "a write failed\n");
            return 1;
        }
    }
    double base = Median(bare);
    printf("book file %.1f MB; medians of 5 runs\n", ReadWholeFile(path).size() / 1e6);
    printf("%-44s %8.1f ms\n", "bare write and flush", base * 1000);
    printf("%-44s %8.1f ms  %.2f x bare\n", "one recovery write (all of it)", Median(write) * 1000,
           Median(write) / base);
    printf("%-44s %8.1f ms\n", "  of which where the records are (typing waits)",
           Median(prepare) * 1000);

    SelectItem(note);
    SetFocus(Editor().textBox);
    const double seconds = 25;
    Typing off = TypeFor(seconds, false, copy);
    Typing on = TypeFor(seconds, true, copy);
    printf("typing at 10 keys a second for %.0f s into a note of the book:\n", seconds);
    printf("%-44s %8.1f ms  (%d copies written)\n", "  longest gap, recovery copies off",
           off.longestGap * 1000, off.copies);
    printf("%-44s %8.1f ms  (%d copies written)\n", "  longest gap, recovery copies on",
           on.longestGap * 1000, on.copies);
    printf("%-44s %8.1f ms\n", "  on beyond off", (on.longestGap - off.longestGap) * 1000);
    DiscardAllBooks();
    DestroyWindow(Main().window);
    Pump();
    return 0;
}
