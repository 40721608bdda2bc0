// Big books in the real organiser under Wine, each operation beside its floor
// measured in the same run. Books of notes of about a hundred bytes, flat
// (ten sections, the first of 10,000 notes) and deep (four levels of ten
// sections, the notes shared among the deepest), of each size asked for:
// - open, as the Open command opens a chosen file, against reading the file
//   and decoding it with the codec alone;
// - close (the Close command) against freeing the same records;
// - Save all (command 101) after one typed character, against one bare write
//   and flush of the bytes it saved;
// - selecting a book, a section and a note (TVM_SELECTITEM on TreeControl),
//   the book once after a section and once after another book,
//   against a bare tree view holding as many items as TreeControl does
//   (TVM_GETCOUNT) selecting the same place, plus a bare edit control taking
//   the same text; the info panel, status bar and text box refreshes of the
//   organiser are timed alone as well, to show where the time goes;
// - expanding a section (TVM_EXPAND, as a click does), against a bare insert
//   of its notes into the bare tree of the same size;
// - the working set and private bytes an open adds, against the file size.
// The organiser is driven only through its commands and TreeControl's
// messages, and its items are found through TVM_GETNEXTITEM from the root.
// Each book runs in a process of its own (this program started again with
// --case), so the memory of its first open is measured in a fresh heap; the
// table shows the medians of the runs, the ratios and the goals.
// scripts/bench-books.sh builds and runs it.
// - that a recovery copy is written after a typed character (first run);
// - the peak of the Wine process's resident memory while opening (VmHWM,
//   reset just before), and its resident memory after (VmRSS), beyond the
//   empty program's (VmRSS before), against the file size.
//   bench_books.exe [RUNS [SIZES]]      (default 3 and 100k,300k,1M)
//   bench_books.exe --case flat|deep NOTES RUNS FILE
#include "baretree.h"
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
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

typedef std::map<std::string, double> Figures;

// --- the floors without a tree -----------------------------------------------------

double FileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
    return double(data.nFileSizeLow) + double(data.nFileSizeHigh) * 4294967296.0;
}

bool ReadUnlocked(const char* path, BookImage* image)
{
    if (ReadBookImage(path, image) != Loaded)
        return false;
    if (CheckBookFrame(*image) == Loaded && UnlockBookImage(image, PasswordKey{}))
        return true;
    FreeBookImage(image);
    return false;
}

// What reading the file and decoding it costs: the whole file read, the frame
// checked, the body unscrambled, and every entry checked and walked in one
// pass. The number of entries.
size_t ReadAndDecode(const char* path)
{
    BookImage image;
    if (!ReadUnlocked(path, &image))
        return 0;
    size_t entries = 0;
    BodyView body;
    CheckedWalk walk;
    BeginCheckedWalk(image.bytes, image.size, kDeepestEntryDepth, &body, &walk);
    CheckedEntry entry;
    while (NextCheckedEntry(&walk, &entry))
        entries++;
    FreeBookImage(&image);
    return walk.fault.kind == BookFaultKind::None ? entries : 0;
}

// The loader's records of the file, then freed: the time of the freeing,
// negative when the records could not be read.
double TimeFreeRecords(const char* path)
{
    BookImage image;
    BookRecord* book = nullptr;
    if (!ReadUnlocked(path, &image))
        return -1;
    LoadResult read = ReadBookRecords(&image, path, PasswordKey{}, &book);
    FreeBookImage(&image);
    if (read != Loaded)
        return -1;
    return Timed([&] { DiscardBranch(book); });
}

// --- the organiser -------------------------------------------------------------------

HTREEITEM Next(HTREEITEM item, UINT relation)
{
    return (HTREEITEM)SendMessageA(Store().tree, TVM_GETNEXTITEM, relation, (LPARAM)item);
}

HTREEITEM LastChild(HTREEITEM parent)
{
    HTREEITEM last = NULL;
    for (HTREEITEM child = Next(parent, TVGN_CHILD); child; child = Next(child, TVGN_NEXT))
        last = child;
    return last;
}

size_t TreeCount()
{
    return (size_t)SendMessageA(Store().tree, TVM_GETCOUNT, 0, 0);
}

void Expand(HTREEITEM item)
{
    SendMessageA(Store().tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)item);
}

void Command(UINT command)
{
    SendMessageA(Main().window, WM_COMMAND, command, 0);
}

// The tree has the focus, as after a click on it.
void FocusTree()
{
    SetForegroundWindow(Main().window);
    SetFocus(Store().tree);
    PumpMessages();
}

struct Memory {
    double workingSet, privateBytes;
};

// The private bytes are the committed private regions of the address space,
// summed: Wine leaves GetProcessMemoryInfo's private figures at 0.
Memory ProcessMemory()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    double privateBytes = 0;
    MEMORY_BASIC_INFORMATION region;
    for (const char* at = nullptr; VirtualQuery(at, &region, sizeof region) == sizeof region;
         at = (const char*)region.BaseAddress + region.RegionSize)
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE)
            privateBytes += double(region.RegionSize);
    return {double(counters.WorkingSetSize), privateBytes};
}

// The Linux process Wine runs this program in, as the kernel counts it: its
// resident memory now (VmRSS) and at its peak (VmHWM), in bytes. Wine's
// server opens the files, so /proc/self would be the server's: the process
// is the one whose command line holds marker (the book file of the case).
struct LinuxMemory {
    double resident, peak;
};

std::string FindLinuxProcess(const std::string& marker)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA("Z:\\proc\\*", &found);
    if (search == INVALID_HANDLE_VALUE)
        return "";
    std::string process;
    do {
        if (found.cFileName[0] < '1' || found.cFileName[0] > '9')
            continue;
        std::string folder = std::string("Z:\\proc\\") + found.cFileName;
        std::string command = ReadWholeFile(folder + "\\cmdline");
        if (command.find(marker) != std::string::npos &&
            command.find("--case") != std::string::npos)
            process = folder;
    } while (process.empty() && FindNextFileA(search, &found));
    FindClose(search);
    return process;
}

LinuxMemory ProcessStatus(const std::string& process)
{
    LinuxMemory memory = {0, 0};
    std::string status = ReadWholeFile(process + "\\status");
    size_t at = 0;
    while (at < status.size()) {
        size_t end = std::min(status.find('\n', at), status.size());
        std::string line = status.substr(at, end - at);
        at = end + 1;
        unsigned long kilobytes = 0;
        if (sscanf(line.c_str(), "VmRSS: %lu kB", &kilobytes) == 1)
            memory.resident = kilobytes * 1024.0;
        if (sscanf(line.c_str(), "VmHWM: %lu kB", &kilobytes) == 1)
            memory.peak = kilobytes * 1024.0;
    }
    return memory;
}

// Makes the peak the resident memory of now.
bool ResetPeakMemory(const std::string& process)
{
    HANDLE file = CreateFileA((process + "\\clear_refs").c_str(), GENERIC_WRITE, 0, NULL,
                              OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool reset = WriteFile(file, "5", 1, &written, NULL) && written == 1;
    CloseHandle(file);
    return reset;
}

// Selects the item as a click does and times it with the painting that
// follows; then the parts of what a selection does, each alone: the info
// panel, the status bar, the text box taking the item's text. The text shown
// goes into *text.
void TimeSelection(const std::string& what, HTREEITEM item, Figures& figures, std::string* text)
{
    FocusTree();
    double select =
        Timed([&] { SendMessageA(Store().tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)item); });
    double paint = Timed([] { PaintNow(Main().window); });
    figures["select." + what] = select + paint;
    figures["paint." + what] = paint;
    *text = ControlText(Editor().textBox);
    figures["panel." + what] = Timed([] { RefreshInfoPanel(); });
    figures["status." + what] = Timed([] { RefreshStatusText(); });
    figures["text." + what] = Timed([&] { SetWindowTextA(Editor().textBox, text->c_str()); });
    PumpMessages();
}

bool Fail(const char* what)
{
    fprintf(stderr, "benchmark stopped: %s\n", what);
    return false;
}

// After a change the main window writes the book's recovery copy once the
// changes pause: the seconds from the change until the copy is in the
// recovery folder of this run, negative when none came within a minute.
double WaitForRecoveryCopy()
{
    char appData[MAX_PATH] = "";
    GetEnvironmentVariableA("LOCALAPPDATA", appData, MAX_PATH);
    std::string pattern = std::string(appData) + "\\Quillory\\Recovery\\QYR*.QY";
    double start = Now();
    while (Now() - start < 60) {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA(pattern.c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            FindClose(search);
            return Now() - start;
        }
        MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
        PumpMessages();
    }
    return -1;
}

// What one run learns of the organiser's tree for the floors: its sizes and
// the texts it showed.
struct Seen {
    size_t afterOpen, beforeExpand, afterExpand;
    std::string bookText, sectionText, noteText;
};

bool MeasureOrganiser(const Shape& shape, const std::string& path, bool firstRun, Figures& figures,
                      Seen* seen)
{
    DialogAnswerer answerer;
    FocusTree();
    Memory before = ProcessMemory();
    std::string process = firstRun ? FindLinuxProcess(path.substr(0, path.rfind('\\'))) : "";
    bool peakReset = firstRun && !process.empty() && ResetPeakMemory(process);
    LinuxMemory empty = ProcessStatus(process);
    bool opened = false;
    figures["open"] =
        Timed([&] { opened = OpenBookFile(Main().window, path.c_str()) == BookOpened; });
    LinuxMemory opening = ProcessStatus(process);
    Memory after = ProcessMemory();
    PumpMessages();
    HTREEITEM book = Next(NULL, TVGN_ROOT);
    if (!opened || !book)
        return Fail("the book did not open");
    if (firstRun) {
        figures["memory.ws"] = after.workingSet - before.workingSet;
        figures["memory.private"] = after.privateBytes - before.privateBytes;
        if (!peakReset || !empty.resident || !opening.peak)
            return Fail("the peak memory of the Wine process cannot be read or reset");
        figures["memory.empty"] = empty.resident;
        figures["memory.hwm"] = opening.peak;
        figures["memory.rss"] = opening.resident;
        figures["memory.peak"] = opening.peak - empty.resident;
        figures["memory.held"] = opening.resident - empty.resident;
    }
    seen->afterOpen = TreeCount();

    TimeSelection("section", LastChild(book), figures, &seen->sectionText);
    TimeSelection("book", book, figures, &seen->bookText);
    // A second book, of no sections, opened beside the first and selected
    // by its open; the first book selected again keeps the panel's layout.
    std::string other = path.substr(0, path.rfind('\\')) + "\\Other.QY";
    std::vector<uint8_t> otherFile =
        EncodeMemoryBook(MemoryBook{"Other book", "Another description", {}}, {});
    if (!WriteWholeFile(other, std::string(otherFile.begin(), otherFile.end())) ||
        OpenBookFile(Main().window, other.c_str()) != BookOpened)
        return Fail("the second book did not open");
    PumpMessages();
    std::string text;
    TimeSelection("nextbook", book, figures, &text);

    HTREEITEM section = Next(book, TVGN_CHILD);
    for (size_t level = 1; section && level < shape.pathLevels; level++) {
        Expand(section);
        section = Next(section, TVGN_CHILD);
    }
    if (!section)
        return Fail("no section to expand");
    PumpMessages();
    seen->beforeExpand = TreeCount();
    figures["expand"] = Timed([&] {
        Expand(section);
        PaintNow(Main().window);
    });
    PumpMessages();
    seen->afterExpand = TreeCount();
    HTREEITEM note = Next(section, TVGN_CHILD);
    if (!note)
        return Fail("the expanded section shows no note");
    TimeSelection("note", note, figures, &seen->noteText);

    SendMessageA(Editor().textBox, WM_CHAR, 'x', 1);
    if (firstRun) {
        figures["recovery"] = WaitForRecoveryCopy();
        if (figures["recovery"] < 0)
            return Fail("no recovery copy was written after a change");
    }
    figures["save"] = Timed([] { Command(CMD_SAVE_ALL); });
    PumpMessages();

    FocusTree();
    SendMessageA(Store().tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)book);
    PumpMessages();
    figures["close"] = Timed([] { Command(CMD_CLOSE_BOOK); });
    PumpMessages();
    Command(CMD_CLOSE_BOOK); // the second book, selected once the first has gone
    PumpMessages();
    if (!answerer.shown.empty())
        return Fail(("a message was shown: " + answerer.shown[0].text).c_str());
    if (Next(NULL, TVGN_ROOT))
        return Fail("the book did not close");
    return true;
}

// The bare tree follows the organiser's sizes: as many items as TreeControl
// held for each step, the same sections expanded.
bool MeasureFloors(const Shape& shape, const MemoryBook& book, BareTree& bare,
                   const std::string& pristine, const std::string& path, const Seen& seen,
                   Figures& figures)
{
    bare.CollapseAll();
    bare.Fit(seen.afterOpen);
    figures["bare.section"] = bare.TimeSelect(bare.Item(LastTopSection(book)), seen.sectionText);
    figures["bare.book"] = bare.TimeSelect(bare.Root(), seen.bookText);
    size_t expanded = shape.pathLevels - 1;
    for (size_t level = 0; level < expanded; level++)
        bare.Open(level);
    bare.Fit(seen.beforeExpand);
    BareTree::InsertTimes inserted = bare.TimeInsertChildren(expanded, LastTopSection(book));
    figures["insert"] = inserted.insert + inserted.expand;
    figures["insert.expand"] = inserted.expand;
    figures["expand.notes"] = double(inserted.notes);
    bare.Open(expanded);
    bare.Fit(seen.afterExpand);
    figures["bare.note"] = bare.TimeSelect(bare.Item(expanded + 1), seen.noteText);

    std::string saved = ReadWholeFile(path);
    if (double(saved.size()) != FileSize(pristine) + 1)
        return Fail("Save all did not save the typed character");
    std::string copy = path + ".bare";
    figures["write"] = Timed([&] { WriteBare(copy, saved); });
    DeleteFileA(copy.c_str());
    size_t entries = 0;
    figures["decode"] = Timed([&] { entries = ReadAndDecode(pristine.c_str()); });
    figures["free"] = TimeFreeRecords(pristine.c_str());
    if (entries != book.entries.size() || figures["free"] < 0)
        return Fail("the codec did not read the book");
    return true;
}

// --- one book in this process ------------------------------------------------------

void PrintMedians(const std::vector<Figures>& runs)
{
    std::map<std::string, std::vector<double>> series;
    for (const Figures& figures : runs)
        for (const auto& figure : figures)
            series[figure.first].push_back(figure.second);
    for (const auto& values : series)
        printf("%s %.9g\n", values.first.c_str(), Median(values.second));
}

// Opens the book file pristine (a fresh copy of it each run) runs times and
// prints the medians of what it measured, one "name value" a line.
int RunCase(const Shape& shape, size_t notes, int runs, const std::string& pristine)
{
    std::string folder = pristine.substr(0, pristine.rfind('\\'));
    std::string appData = folder + "\\appdata-" + shape.name;
    CreateDirectoryA(appData.c_str(), NULL);
    SetEnvironmentVariableA("LOCALAPPDATA", appData.c_str()); // recovery copies of this run only
    if (!CreateMainWindow(GetModuleHandleA(NULL)))
        return Fail("no main window"), 1;
    ShowWindow(Main().window, SW_SHOWMAXIMIZED);
    UpdateWindow(Main().window);
    PumpMessages();

    MemoryBook book = MakeBook(shape, notes, false);
    std::string path = folder + "\\" + shape.name + ".QY";
    std::unique_ptr<BareTree> bare;
    std::vector<Figures> measured;
    for (int run = 0; run < runs; run++) {
        Figures figures;
        Seen seen = {};
        if (!CopyFileA(pristine.c_str(), path.c_str(), FALSE))
            return Fail("the book file could not be copied"), 1;
        if (!MeasureOrganiser(shape, path, run == 0, figures, &seen))
            return 1;
        if (!bare)
            bare.reset(new BareTree(book));
        if (!MeasureFloors(shape, book, *bare, pristine, path, seen, figures))
            return 1;
        figures["shown.open"] = double(seen.afterOpen);
        figures["shown.expand"] = double(seen.beforeExpand);
        figures["shown.expanded"] = double(seen.afterExpand);
        measured.push_back(figures);
    }
    PrintMedians(measured);
    printf("items %u\n", unsigned(book.entries.size() + 1));
    printf("file %.0f\n", FileSize(pristine));
    DestroyWindow(Main().window);
    PumpMessages();
    return 0;
}

// --- the table ----------------------------------------------------------------------

struct Row {
    const char* operation;
    const char* organiser;
    const char* floorName;
    const char* floor;
    double goal;
};

const Row TimeRows[] = {
    {"open", "open", "read, decode", "decode", 3},
    {"close", "close", "free records", "free", 3},
    {"Save all", "save", "write bytes", "write", 3},
    {"select book", "select.book", "select, text", "bare.book", 1.3},
    {"  after a book", "select.nextbook", "select, text", "bare.book", 1.3},
    {"select section", "select.section", "select, text", "bare.section", 2},
    {"select note", "select.note", "select, text", "bare.note", 2},
    {"expand", "expand", "insert, expand", "insert", 2},
};

const Row MemoryRows[] = {
    {"memory, working set", "memory.ws", "file", "file", 2},
    {"memory, private", "memory.private", "file", "file", 2},
    {"memory, peak VmHWM", "memory.peak", "file", "file", 1.5},
    {"memory, after VmRSS", "memory.held", "file", "file", 1.5},
};

const char* const SelectedKinds[] = {"book", "nextbook", "section", "note"};

double Get(const Figures& figures, const std::string& name)
{
    auto found = figures.find(name);
    return found == figures.end() ? 0 : found->second;
}

void PrintRow(const char* book, const Row& row, const Figures& figures, double scale,
              const char* unit)
{
    double ours = Get(figures, row.organiser), floor = Get(figures, row.floor);
    printf("%-10s %-20s %10.1f %s  %-13s %10.1f %s %8.2fx  <= %gx\n", book, row.operation,
           ours * scale, unit, row.floorName, floor * scale, unit, floor > 0 ? ours / floor : 0.0,
           row.goal);
}

// Where a selection's time goes: the painting after it, the parts timed
// alone, and what is left of the whole (the tree's own selecting).
void PrintSelectParts(const char* book, const Figures& figures)
{
    for (const char* kind : SelectedKinds) {
        std::string k = kind;
        double whole = Get(figures, "select." + k), paint = Get(figures, "paint." + k),
               panel = Get(figures, "panel." + k), status = Get(figures, "status." + k),
               text = Get(figures, "text." + k);
        printf("%-10s   select %-8s painting %.1f ms; info panel %.1f ms, status bar %.1f ms, "
               "text box %.1f ms, the rest %.1f ms\n",
               book, kind, paint * 1000, panel * 1000, status * 1000, text * 1000,
               (whole - paint - panel - status - text) * 1000);
    }
}

void PrintCase(const char* book, const Figures& figures)
{
    for (const Row& row : TimeRows)
        PrintRow(book, row, figures, 1000, "ms");
    for (const Row& row : MemoryRows)
        PrintRow(book, row, figures, 1.0 / (1 << 20), "MB");
    printf("%-10s   a recovery copy was written %.1f s after a typed character\n", book,
           Get(figures, "recovery"));
    printf("%-10s   Wine process: empty program VmRSS %.1f MB; opening VmHWM %.1f MB, then VmRSS "
           "%.1f MB\n",
           book, Get(figures, "memory.empty") / (1 << 20), Get(figures, "memory.hwm") / (1 << 20),
           Get(figures, "memory.rss") / (1 << 20));
    PrintSelectParts(book, figures);
    printf("%-10s   expand: the section's %.0f notes; of the floor, the bare expand and "
           "painting %.1f ms\n",
           book, Get(figures, "expand.notes"), Get(figures, "insert.expand") * 1000);
    printf("%-10s   %.0f items; TreeControl held %.0f after open, %.0f before the expand, %.0f "
           "after\n",
           book, Get(figures, "items"), Get(figures, "shown.open"), Get(figures, "shown.expand"),
           Get(figures, "shown.expanded"));
    fflush(stdout);
}

// "100k", "1M" or a plain number of notes; 0 when it is none of these.
size_t ParseSize(const std::string& text)
{
    char* end = nullptr;
    unsigned long value = strtoul(text.c_str(), &end, 10);
    if (*end == 'k' || *end == 'K')
        return value * 1000;
    if (*end == 'm' || *end == 'M')
        return value * 1000000;
    return *end ? 0 : value;
}

struct Size {
    std::string label;
    size_t notes;
};

std::vector<Size> ParseSizes(const std::string& list)
{
    std::vector<Size> sizes;
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = std::min(list.find(',', start), list.size());
        std::string label = list.substr(start, comma - start);
        if (size_t notes = ParseSize(label))
            sizes.push_back({label, notes});
        else
            fprintf(stderr, "not a number of notes: \"%s\"\n", label.c_str());
        start = comma + 1;
    }
    return sizes;
}

// The figures a process of its own printed for one book, and what else it said.
bool MeasureInProcess(const Shape& shape, const Size& size, int runs, const std::string& folder,
                      Figures* figures)
{
    std::string pristine = folder + "\\" + shape.name + "-" + size.label + ".QY";
    {
        std::vector<uint8_t> file = EncodeMemoryBook(MakeBook(shape, size.notes, true), {});
        if (!WriteWholeFile(pristine, std::string(file.begin(), file.end())))
            return Fail("the book file could not be written");
    }
    char program[MAX_PATH];
    GetModuleFileNameA(NULL, program, MAX_PATH);
    std::string command = "\"" + std::string(program) + "\" --case " + shape.name + " " +
                          std::to_string(size.notes) + " " + std::to_string(runs) + " \"" +
                          pristine + "\"";
    std::string output;
    int status = RunConsoleProgram(command, "", &output, INFINITE);
    DeleteFileA(pristine.c_str());
    size_t start = 0;
    while (start < output.size()) {
        size_t end = std::min(output.find('\n', start), output.size());
        std::string line = output.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        char name[64];
        double value;
        int used = 0;
        if (sscanf(line.c_str(), "%63s %lf%n", name, &value, &used) == 2 &&
            size_t(used) == line.size())
            (*figures)[name] = value;
        else if (!line.empty())
            printf("%s-%s: %s\n", shape.name, size.label.c_str(), line.c_str());
    }
    return status == 0;
}

int RunAll(int runs, const std::vector<Size>& sizes)
{
    std::string folder = TestFolder();
    printf("medians of %d runs; each figure beside its floor measured in the same run; memory: "
           "what the first open of the process added\n",
           runs);
    printf("%-10s %-20s %13s  %-13s %13s %9s  %s\n", "book", "operation", "organiser", "floor", "",
           "ratio", "goal");
    std::map<std::string, std::map<size_t, double>> opens; // by shape, then notes
    bool done = true;
    for (const Size& size : sizes) {
        for (const Shape& shape : Shapes) {
            Figures figures;
            std::string book = std::string(shape.name) + "-" + size.label;
            if (!MeasureInProcess(shape, size, runs, folder, &figures)) {
                printf("%-10s did not finish\n", book.c_str());
                done = false;
                continue;
            }
            PrintCase(book.c_str(), figures);
            opens[shape.name][size.notes] = Get(figures, "open");
        }
    }
    for (const auto& shape : opens) {
        if (shape.second.size() < 2)
            continue;
        auto smallest = shape.second.begin(), largest = std::prev(shape.second.end());
        double notes = double(largest->first) / double(smallest->first);
        printf("growth     open %s, %.0fx the notes: time x %.2f  (goal <= %.0f)\n",
               shape.first.c_str(), notes,
               smallest->second > 0 ? largest->second / smallest->second : 0.0, 1.2 * notes);
    }
    return done ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 6 && strcmp(argv[1], "--case") == 0) {
        const Shape* shape = FindShape(argv[2]);
        size_t notes = ParseSize(argv[3]);
        int runs = atoi(argv[4]);
        if (!shape || !notes || runs < 1)
            return Fail("--case flat|deep NOTES RUNS FILE"), 2;
        return RunCase(*shape, notes, runs, argv[5]);
    }
    int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    std::vector<Size> sizes = ParseSizes(argc > 2 ? argv[2] : "100k,300k,1M");
    if (sizes.empty())
        return 2;
    return RunAll(runs, sizes);
}
