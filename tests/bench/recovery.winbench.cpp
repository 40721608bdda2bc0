// What recovery copies cost the window's thread and the memory, in the real
// organiser under Wine, for flat books of 300k and 1M notes (about 33 and
// 112 MB). Each book is opened by a process of its own (this program with
// --case), its main window shown, a note of the first section selected.
// That process then goes through its phases, which it tells through a
// shared page:
//   idle          two seconds with nothing to do;
//   key alone     a key typed with no copy made, 1.5 s: the floor of the next two;
//   whole copy    a key typed, until the first (whole) copy is written;
//   edit copy     one more key, until the copy of that edit is written;
//   typing alone  ten keys a second for eight seconds, no copy made: the floor of
//   typing        the same with copies, then quiet until the last copy is written;
//   then a selection that stores an edit, timed with no copy made and right
//   after a whole copy began reading the records.
// Meanwhile this process sends WM_NULL to the main window every 5 ms and
// keeps, for each phase, the longest a ping waited for its answer. The
// process with the book also times the copies' own messages on its thread,
// reports VmRSS and VmHWM before the first copy and after each, and how the
// copies came while typing; a process that only shows the empty main window
// reports its own memory beside them.
//   bench_recovery.exe [SIZES]          (default 300k,1M)
//   bench_recovery.exe --case FILE | --empty
#include "bigbooks.h"
#include "harness.h"
#include "memorybook.h"
#include "savetiming.h"

#define PSAPI_VERSION 2 // GetProcessMemoryInfo from kernel32
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

const char PhaseMapping[] = "QuilloryRecoveryBenchPhase";
enum Phase : LONG {
    Loading,
    Idle,
    KeyAlone,
    WholeCopy,
    EditCopy,
    TypingAlone,
    Typing,
    ChangeDuringCopy,
    Done,
    PhaseCount
};
const char* const PhaseNames[PhaseCount] = {
    "loading",   "idle",         "key alone", "whole copy",
    "edit copy", "typing alone", "typing",    "change during a copy",
    "done"};

typedef std::map<std::string, double> Figures;

bool Fail(const char* what)
{
    fprintf(stderr, "%s\n", what);
    return false;
}

// --- the process with the book ------------------------------------------------------

// The longest the window's thread spent on a message of the recovery copies
// (their timer, and the writer's end), since the last look.
double longestCopyMessage = 0;

bool IsCopyMessage(const MSG& message)
{
    return (message.message == WM_TIMER && message.wParam == RECOVERY_TIMER) ||
           message.message == QY_RECOVERY_WRITTEN;
}

// While set, no recovery copy is made: the timer a change starts is
// stopped at once.
bool copiesOff = false;
// Run once, right after the copies' timer has started a copy.
std::function<void()> afterCopyStarted;

void Pump()
{
    MSG message;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        double start = Now();
        DispatchMessageA(&message);
        if (IsCopyMessage(message))
            longestCopyMessage = std::max(longestCopyMessage, Now() - start);
        if (afterCopyStarted && message.message == WM_TIMER && message.wParam == RECOVERY_TIMER &&
            Main().recovery.writer.Busy()) {
            std::function<void()> run = std::move(afterCopyStarted);
            afterCopyStarted = nullptr;
            run();
        }
        if (copiesOff) {
            KillTimer(Main().window, RECOVERY_TIMER);
            Main().recovery.armed = false;
        }
    }
}

void PrintCopyMessages(const char* phase)
{
    printf("%s.onThread %.3f\n", phase, longestCopyMessage * 1000);
    longestCopyMessage = 0;
}

void PumpUntil(double moment)
{
    for (double now = Now(); now < moment; now = Now()) {
        MsgWaitForMultipleObjects(0, NULL, FALSE, (DWORD)((moment - now) * 1000) + 1, QS_ALLINPUT);
        Pump();
    }
}

// Runs the messages until done() holds; false after the time limit.
template <class Done> bool PumpUntilDone(Done done, double seconds)
{
    for (double limit = Now() + seconds; !done();) {
        if (Now() > limit)
            return false;
        MsgWaitForMultipleObjects(0, NULL, FALSE, 2, QS_ALLINPUT);
        Pump();
    }
    return true;
}

// VmRSS and VmHWM of this Wine process, in kB: Wine's GetProcessMemoryInfo
// reads its working set and the peak of it from /proc/<pid>/status.
void PrintMemory(const char* when)
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    printf("%s.VmRSS %.0f\n%s.VmHWM %.0f\n", when, counters.WorkingSetSize / 1024.0, when,
           counters.PeakWorkingSetSize / 1024.0);
}

long long SizeOf(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    return ((long long)data.nFileSizeHigh << 32) | data.nFileSizeLow;
}

// The recovery files' sizes and times: a new copy or a grown journal
// changes them.
std::string RecoveryState(const RecoveryFiles& files)
{
    std::string state;
    for (const char* path : {files.copy, files.journal}) {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        GetFileAttributesExA(path, GetFileExInfoStandard, &data);
        state += std::to_string(data.nFileSizeLow) + ":" +
                 std::to_string(data.ftLastWriteTime.dwLowDateTime) + " ";
    }
    return state;
}

bool WriterIdle()
{
    return !Main().recovery.writer.Busy() && !Main().recovery.armed;
}

void TypeKey(HWND textBox, int key)
{
    PostMessageA(textBox, WM_CHAR, 'a' + key % 26, 1);
}

int RunCase(const char* path, volatile LONG* phase)
{
    if (!CreateMainWindow(GetModuleHandleA(NULL)))
        return Fail("no main window"), 1;
    ShowWindow(Main().window, SW_SHOWMAXIMIZED);
    Pump();
    if (!LoadBook(path, true))
        return Fail("the book did not open"), 1;
    NodeRecord* section = FirstChildRecord(FirstBookRecord());
    ExpandRecord(section);
    SelectItem(FirstChildRecord(section));
    HWND textBox = Editor().textBox;
    SetFocus(textBox);
    Pump();
    RecoveryFiles files;
    if (!FindRecoveryFiles(path, &files))
        return Fail("no recovery folder"), 1;

    InterlockedExchange(phase, Idle);
    PumpUntil(Now() + 2);
    // The floors of the phases below: the same keys with no copy made.
    copiesOff = true;
    InterlockedExchange(phase, KeyAlone);
    TypeKey(textBox, 0);
    PumpUntil(Now() + 1.5);
    copiesOff = false;
    PrintMemory("before");
    longestCopyMessage = 0;

    std::string state = RecoveryState(files);
    InterlockedExchange(phase, WholeCopy);
    double start = Now();
    TypeKey(textBox, 0);
    if (!PumpUntilDone([&] { return RecoveryState(files) != state && WriterIdle(); }, 60))
        return Fail("no whole copy was written"), 1;
    printf("whole.seconds %.3f\n", Now() - start);
    PrintCopyMessages("whole");
    PrintMemory("whole");
    printf("whole.bytes %lld\n", SizeOf(files.copy));

    state = RecoveryState(files);
    long long journal = SizeOf(files.journal);
    InterlockedExchange(phase, EditCopy);
    start = Now();
    TypeKey(textBox, 1);
    if (!PumpUntilDone([&] { return RecoveryState(files) != state && WriterIdle(); }, 60))
        return Fail("no copy of the edit was written"), 1;
    printf("edit.seconds %.3f\n", Now() - start);
    PrintCopyMessages("edit");
    printf("edit.bytes %lld\n", SizeOf(files.journal) - journal);
    PrintMemory("edit");

    // Ten keys a second, first with no copy made; when each copy came, the
    // moment its files changed.
    const double typing = 8;
    auto typeFor = [&](double seconds, const std::function<void()>& watch) {
        double from = Now();
        for (int key = 0; key * 0.1 < seconds; key++) {
            PumpUntil(from + key * 0.1);
            TypeKey(textBox, key);
            watch();
        }
    };
    // The same look at the files after each key as below.
    copiesOff = true;
    InterlockedExchange(phase, TypingAlone);
    typeFor(typing, [&] { RecoveryState(files); });
    PumpUntil(Now() + 0.1);
    copiesOff = false;
    InterlockedExchange(phase, Typing);
    std::vector<double> copies;
    state = RecoveryState(files);
    start = Now();
    auto watch = [&] {
        std::string now = RecoveryState(files);
        if (now != state) {
            copies.push_back(Now() - start);
            state = now;
        }
    };
    typeFor(typing, watch);
    double lastKey = Now() - start;
    PumpUntilDone(
        [&] {
            watch();
            return WriterIdle() && !copies.empty() && copies.back() > lastKey;
        },
        10);
    double longest = copies.empty() ? typing : copies.front();
    for (size_t c = 1; c < copies.size(); c++) {
        if (copies[c] <= lastKey)
            longest = std::max(longest, copies[c] - copies[c - 1]);
    }
    PrintCopyMessages("typing");
    printf("typing.copies %u\n", unsigned(copies.size()));
    printf("typing.longestApart %.3f\n", longest);
    printf("typing.afterLastKey %.3f\n", copies.empty() ? -1 : copies.back() - lastKey);
    PrintMemory("typing");

    // A change while a whole copy reads the records: leaving the note typed
    // into for another stores its edit, right after the copy began; beside
    // the same with no copy made.
    InterlockedExchange(phase, ChangeDuringCopy);
    NodeRecord* first = FirstChildRecord(section);
    NodeRecord* second = NextSiblingRecord(first);
    copiesOff = true;
    SelectItem(second);
    TypeKey(textBox, 0);
    PumpUntil(Now() + 0.2);
    printf("change.alone %.3f\n", Timed([&] { SelectItem(first); }) * 1000);
    PumpUntil(Now() + 0.2);
    copiesOff = false;
    // A new note changes the shape: the next copy is whole.
    SelectItem(section);
    AddNote(Main().window);
    TypeKey(textBox, 1);
    double during = -1;
    afterCopyStarted = [&] { during = Timed([&] { SelectItem(first); }) * 1000; };
    PumpUntilDone([&] { return during >= 0 && WriterIdle(); }, 60);
    printf("change.duringCopy %.3f\n", during);
    PumpUntilDone([&] { return WriterIdle(); }, 60);
    InterlockedExchange(phase, Done);
    DiscardAllBooks();
    DeleteRecoveryFiles(files);
    return 0;
}

int RunEmpty(volatile LONG* phase)
{
    if (!CreateMainWindow(GetModuleHandleA(NULL)))
        return Fail("no main window"), 1;
    ShowWindow(Main().window, SW_SHOWMAXIMIZED);
    InterlockedExchange(phase, Idle);
    PumpUntil(Now() + 2);
    PrintMemory("empty");
    InterlockedExchange(phase, Done);
    return 0;
}

// --- this process: the pings ---------------------------------------------------------

struct Shared {
    HANDLE mapping;
    volatile LONG* phase;
};

Shared OpenShared()
{
    Shared shared{};
    shared.mapping =
        CreateFileMappingA(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, 4096, PhaseMapping);
    if (shared.mapping)
        shared.phase = (volatile LONG*)MapViewOfFile(shared.mapping, FILE_MAP_WRITE, 0, 0, 4096);
    return shared;
}

HWND WindowOf(DWORD processId)
{
    for (HWND window = FindWindowExA(NULL, NULL, MAIN_CLASS, NULL); window;
         window = FindWindowExA(NULL, window, MAIN_CLASS, NULL)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == processId)
            return window;
    }
    return NULL;
}

// Runs this program with the arguments, pinging its main window every 5 ms
// while it runs; the longest wait of each phase goes into figures as
// "ping.<phase>", and the figures it prints too.
bool RunPinged(const std::string& arguments, Figures* figures)
{
    Shared shared = OpenShared();
    if (!shared.phase)
        return Fail("no shared page");
    *shared.phase = Loading;
    char program[MAX_PATH], output[MAX_PATH];
    GetModuleFileNameA(NULL, program, MAX_PATH);
    wsprintfA(output, "%s\\recovery-bench-%lu.txt", TestFolder().c_str(), GetCurrentProcessId());
    SECURITY_ATTRIBUTES inherit{sizeof inherit, NULL, TRUE};
    HANDLE file =
        CreateFileA(output, GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, NULL);
    std::string line = "\"" + std::string(program) + "\" " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = file;
    PROCESS_INFORMATION child{};
    if (!CreateProcessA(program, &line[0], NULL, NULL, TRUE, 0, NULL, NULL, &startup, &child))
        return Fail("the measured process did not start");
    CloseHandle(file);
    double longest[PhaseCount] = {};
    HWND window = NULL;
    for (double next = Now(); WaitForSingleObject(child.hProcess, 0) == WAIT_TIMEOUT;) {
        LONG phase = *shared.phase;
        if (phase != Loading && !window)
            window = WindowOf(child.dwProcessId);
        if (window && phase != Loading && phase != Done) {
            double sent = Now();
            DWORD_PTR answer;
            SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer);
            double waited = Now() - sent;
            // A ping sent in one phase and answered in the next counts in both.
            LONG after = *shared.phase;
            longest[phase] = std::max(longest[phase], waited);
            longest[after] = std::max(longest[after], waited);
        }
        next += 0.005;
        double now = Now();
        if (next > now)
            Sleep((DWORD)((next - now) * 1000));
        else
            next = now;
    }
    DWORD exit = 1;
    GetExitCodeProcess(child.hProcess, &exit);
    CloseHandle(child.hProcess);
    CloseHandle(child.hThread);
    UnmapViewOfFile((void*)shared.phase);
    CloseHandle(shared.mapping);
    for (LONG phase = Idle; phase < Done; phase++)
        (*figures)[std::string("ping.") + PhaseNames[phase]] = longest[phase] * 1000;
    std::string text = ReadWholeFile(output);
    DeleteFileA(output);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = std::min(text.find('\n', start), text.size());
        std::string row = text.substr(start, end - start);
        start = end + 1;
        char name[64];
        double value;
        int used = 0;
        if (sscanf(row.c_str(), "%63s %lf%n", name, &value, &used) == 2)
            (*figures)[name] = value;
        else if (!row.empty())
            printf("  %s\n", row.c_str());
    }
    return exit == 0;
}

double Get(const Figures& figures, const std::string& name)
{
    auto found = figures.find(name);
    return found == figures.end() ? -1 : found->second;
}

void PrintBook(const std::string& label, double fileMB, const Figures& book, const Figures& empty)
{
    printf("\n%s notes, file %.1f MB\n", label.c_str(), fileMB);
    printf("  longest wait of a WM_NULL ping every 5 ms (floor: the same keys with no copy made; "
           "idle %.1f ms)\n",
           Get(book, "ping.idle"));
    struct Row {
        const char* phase;
        const char* floor;
    } const rows[] = {
        {"whole copy", "key alone"}, {"edit copy", "key alone"}, {"typing", "typing alone"}};
    for (const Row& row : rows) {
        double ms = Get(book, std::string("ping.") + row.phase);
        double floor = Get(book, std::string("ping.") + row.floor);
        printf("    %-14s %8.1f ms   floor (%s) %6.1f ms   beyond it %6.1f ms\n", row.phase, ms,
               row.floor, floor, ms - floor);
    }
    printf("  longest the window's thread spent on a message of the copies (their timer, the "
           "writer's end):\n    whole copy %.1f ms, edit copy %.1f ms, typing %.1f ms\n",
           Get(book, "whole.onThread"), Get(book, "edit.onThread"), Get(book, "typing.onThread"));
    printf("  a selection that stores an edit: %.1f ms right after a whole copy began reading "
           "the records (it stops the reading and waits for it), %.1f ms with no copy made\n",
           Get(book, "change.duringCopy"), Get(book, "change.alone"));
    printf("  copies: whole %.1f MB written %.2f s after its key; an edit %.0f bytes, %.2f s "
           "after its key\n",
           Get(book, "whole.bytes") / 1e6, Get(book, "whole.seconds"), Get(book, "edit.bytes"),
           Get(book, "edit.seconds"));
    printf("  typing at 10 keys a second for 8 s: %.0f copies, at most %.2f s apart; the last "
           "%.2f s after the last key\n",
           Get(book, "typing.copies"), Get(book, "typing.longestApart"),
           Get(book, "typing.afterLastKey"));
    double emptyRss = Get(empty, "empty.VmRSS") / 1024, emptyHwm = Get(empty, "empty.VmHWM") / 1024;
    printf("  memory of the Wine process, MB (floor: the empty program, VmRSS %.1f, VmHWM %.1f)\n",
           emptyRss, emptyHwm);
    const char* const moments[] = {"before", "whole", "edit", "typing"};
    const char* const says[] = {"book open, before any copy", "after the whole copy",
                                "after the edit's copy", "after the typing"};
    for (size_t m = 0; m < 4; m++) {
        double rss = Get(book, std::string(moments[m]) + ".VmRSS") / 1024;
        double hwm = Get(book, std::string(moments[m]) + ".VmHWM") / 1024;
        printf("    %-36s VmRSS %7.1f (+%6.1f)   VmHWM %7.1f (+%6.1f)\n", says[m], rss,
               rss - emptyRss, hwm, hwm - emptyHwm);
    }
    double before = Get(book, "before.VmRSS") / 1024;
    printf("    %-36s VmRSS %+7.1f after the whole copy, %+7.1f after the typing\n",
           "beyond the book open", Get(book, "whole.VmRSS") / 1024 - before,
           Get(book, "typing.VmRSS") / 1024 - before);
}

size_t ParseSize(const std::string& text)
{
    char* end = nullptr;
    double value = strtod(text.c_str(), &end);
    double scale = *end == 'k' ? 1e3 : *end == 'M' ? 1e6 : 1;
    return value > 0 ? size_t(value * scale) : 0;
}

int RunAll(const std::string& sizes)
{
    // The measured processes keep their copies in a folder of their own.
    std::string local = TestFolder() + "\\recovery-bench-local";
    CreateDirectoryA(local.c_str(), NULL);
    SetEnvironmentVariableA("LOCALAPPDATA", local.c_str());
    Figures empty;
    if (!RunPinged("--empty", &empty))
        return Fail("the empty program did not finish"), 1;
    int status = 0;
    for (size_t start = 0; start < sizes.size();) {
        size_t comma = std::min(sizes.find(',', start), sizes.size());
        std::string label = sizes.substr(start, comma - start);
        start = comma + 1;
        size_t notes = ParseSize(label);
        if (!notes)
            continue;
        std::string path = TestFolder() + "\\recovery-bench-" + label + ".QY";
        std::vector<uint8_t> bytes = EncodeMemoryBook(MakeBook(Shapes[0], notes, true), {});
        if (!WriteWholeFile(path, std::string(bytes.begin(), bytes.end())))
            return Fail("the book file could not be written"), 1;
        Figures book;
        if (!RunPinged("--case \"" + path + "\"", &book)) {
            printf("%s: did not finish\n", label.c_str());
            status = 1;
        }
        PrintBook(label, bytes.size() / 1e6, book, empty);
        DeleteFileA(path.c_str());
    }
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && (strcmp(argv[1], "--case") == 0 || strcmp(argv[1], "--empty") == 0)) {
        HANDLE mapping = OpenFileMappingA(FILE_MAP_WRITE, FALSE, PhaseMapping);
        volatile LONG* phase =
            mapping ? (volatile LONG*)MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 4096) : NULL;
        if (!phase)
            return Fail("no shared page"), 2;
        int status = argc == 3 ? RunCase(argv[2], phase) : RunEmpty(phase);
        fflush(stdout);
        return status;
    }
    return RunAll(argc > 1 ? argv[1] : "300k,1M");
}
