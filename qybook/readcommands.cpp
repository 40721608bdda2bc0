// check, ls and cat: the book judged as the loader judges it, its tree, and
// one item's text.
#include "commands.h"

#include "bookfile.h"
#include "failure.h"
#include "itempath.h"
#include "output.h"
#include "show.h"

#include <cstdio>

namespace {

// Returns only for a sound book, after printing its one line. The other two verdicts leave through
// Fail, which RunCheck catches as a Failure.
void CheckOne(const std::string& path, PasswordSource& passwords)
{
    FileImage image = ReadWholeFile(path);
    PasswordKey key;
    BodyView body;
    Judgement judgement = JudgeImage(image.bytes.get(), image.size, path, passwords, &key, &body);
    // Wiped before the verdicts are looked at, because Fail would leave the function with the key
    // still on the stack.
    WipeKeyBytes(&key, sizeof key);
    if (judgement.verdict == Verdict::WrongPassword)
        Fail(kExitWrongPassword, path, DescribeJudgement(judgement, image.size));
    if (judgement.verdict == Verdict::Damaged)
        Fail(kExitDamaged, path, "damaged: " + DescribeJudgement(judgement, image.size));
    // Indexed by entry kind, so the walk has to come after the damaged verdict has been ruled out.
    size_t counts[3] = {};
    EntryWalk walk = BeginEntryWalk(image.bytes.get(), body.firstEntry);
    EntryView entry;
    size_t depth;
    // A first entry of 0 means a book without entries: the walk is skipped and both counts print
    // as 0.
    while (body.firstEntry != 0 && NextEntry(&walk, &entry, &depth))
        counts[entry.kind]++;
    printf("%s: ok, %zu sections, %zu notes, %zu bytes\n", path.c_str(), counts[kEntrySection],
           counts[kEntryNote], image.size);
}

// Decimal digits of value, for column widths: 1234 is divided three times and gives 4, while 0
// gives 1.
size_t Digits(size_t value)
{
    size_t digits = 1;
    for (; value >= 10; value /= 10)
        digits++;
    return digits;
}

} // namespace

int RunCheck(const std::vector<std::string>& books, const CommonOptions& common)
{
    CodePage page = CodePageOf(common);
    PasswordSource passwords(common.passwordStdin, page);
    int status = kExitOk;
    for (const std::string& path : books) {
        try {
            CheckOne(path, passwords);
        } catch (const Failure& failure) {
            ReportFailure(failure);
            // The first failure sets the exit status and later ones are only reported; the
            // remaining books are still checked.
            if (status == kExitOk)
                status = failure.status;
        }
    }
    return status;
}

int RunList(const std::string& path, const std::string& itemPath, const CommonOptions& common)
{
    CodePage page = CodePageOf(common);
    Shown shown(page, common);
    PasswordSource passwords(common.passwordStdin, page);
    OpenedBook opened = OpenBook(path, passwords);
    const Book& book = opened.book;
    uint32_t top = FindItem(book, itemPath, path, page);
    // Turns the order round, from number → node to node → number. Numbers come from the whole
    // tree, so an item keeps its number whichever subtree is listed.
    std::vector<uint32_t> numbers(book.Size());
    std::vector<uint32_t> order = TreeOrder(book);
    for (uint32_t number = 0; number < order.size(); number++)
        numbers[order[number]] = number;
    // A pass of its own, since the size column's width must be known before the first line is
    // written.
    size_t widest = 0;
    VisitSubtree(book, top,
                 [&](uint32_t node, size_t) { widest = std::max(widest, book[node].text.size()); });
    // The highest number in the whole book sets the width: 100 nodes end at 99, so two digits.
    int numberWidth = static_cast<int>(Digits(order.size() - 1));
    int sizeWidth = static_cast<int>(Digits(widest));
    std::string out;
    char head[64];
    VisitSubtree(book, top, [&](uint32_t node, size_t depth) {
        snprintf(head, sizeof head, "#%-*u %-7s %*zu  ", numberWidth, numbers[node],
                 KindName(book[node].kind), sizeWidth, book[node].text.size());
        out += head;
        out.append(2 * depth, ' ');
        shown.AppendTitle(out, book[node].title);
        out += '\n';
        WriteOutWhenFull(out);
    });
    WriteOut(out);
    return kExitOk;
}

// Works for a section as for a note, and adds no newline after the text.
int RunCat(const std::string& path, const std::string& itemPath, const CommonOptions& common)
{
    CodePage page = CodePageOf(common);
    Shown shown(page, common);
    PasswordSource passwords(common.passwordStdin, page);
    OpenedBook opened = OpenBook(path, passwords);
    uint32_t node = FindItem(opened.book, itemPath, path, page);
    std::string out;
    shown.AppendText(out, opened.book[node].text);
    WriteOut(out);
    return kExitOk;
}
