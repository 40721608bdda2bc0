// grep: the organiser's search over books. Titles are matched without regard
// to case, texts as -i says; every kind of item is searched (a book by its
// title and description, a section by its title and description, a note by
// its title and text); each item found is listed once, with its place as the
// Search dialog shows it.
#include "commands.h"

#include "bookfile.h"
#include "codepage.h"
#include "failure.h"
#include "itempath.h"
#include "output.h"
#include "show.h"

#include "platform/searchmatch.h"

namespace {

// The search's substring tests, as the organiser makes them.
class Matcher {
  public:
    Matcher(const std::string& pattern, bool ignoreCase, const CodePage& page)
        : pattern_(pattern), upperPattern_(pattern), ignoreCase_(ignoreCase), upper_(page.Upper()),
          same_(page.Exact())
    {
        FoldText(upperPattern_.data(), upper_);
    }
    // title is a view of a zero-terminated string.
    bool Title(std::string_view title) const
    {
        std::string_view shown = ShownTitle(title);
        std::string cut; // the tree gives back no more than its limit
        if (shown.size() < title.size())
            cut.assign(shown);
        return Contains(cut.empty() ? title.data() : cut.c_str(), upperPattern_, upper_);
    }
    bool Text(std::string_view text) const
    {
        return ignoreCase_ ? Contains(text.data(), upperPattern_, upper_)
                           : Contains(text.data(), pattern_, same_);
    }

  private:
    static bool Contains(const char* text, const std::string& pattern, const TextFold& fold)
    {
        return ContainsFolded(text, reinterpret_cast<const unsigned char*>(pattern.data()),
                              pattern.size(), fold);
    }

    std::string pattern_;
    std::string upperPattern_;
    bool ignoreCase_;
    const TextFold& upper_; // characters compared as the organiser upper-cases them
    const TextFold& same_;
};

// Prints the rows of one book; true when it found something.
bool SearchBook(const std::string& path, const GrepOptions& options, const Matcher& matcher,
                bool nameFile, const CodePage& page, const Shown& shown, PasswordSource& passwords)
{
    OpenedBook opened = OpenBook(path, passwords);
    const Book& book = opened.book;
    uint32_t top = options.in.empty() ? 0 : FindItem(book, options.in, path, page);
    if (book[top].kind == kEntryNote)
        Fail(kExitUsage, path, "--in names a note; give a section or the book");
    std::vector<uint32_t> numbers(book.Size());
    std::vector<uint32_t> order = TreeOrder(book);
    for (uint32_t number = 0; number < order.size(); number++)
        numbers[order[number]] = number;
    bool found = false;
    std::string out;
    VisitSubtree(book, top, [&](uint32_t node, size_t) {
        const BookNode& item = book[node];
        if (!(!options.noTitles && matcher.Title(item.title)) &&
            !(!options.noTexts && !item.text.empty() && matcher.Text(item.text)))
            return;
        found = true;
        if (nameFile)
            out += path + ":";
        out += "#" + std::to_string(numbers[node]) + "\t";
        shown.AppendTitle(out, ShownTitle(item.title));
        out += '\t';
        shown.AppendTitle(out, Location(book, node));
        out += '\n';
        WriteOutWhenFull(out);
    });
    WriteOut(out);
    return found;
}

} // namespace

int RunGrep(const GrepOptions& options, const CommonOptions& common)
{
    if (options.pattern.empty())
        Fail(kExitUsage, "", "the text to find is empty");
    if (options.noTitles && options.noTexts)
        Fail(kExitUsage, "", "Choose to search note text or note title");
    CodePage page = CodePageOf(common);
    Shown shown(page, common);
    Matcher matcher(page.ArgumentText(options.pattern), options.ignoreCase, page);
    PasswordSource passwords(common.passwordStdin, page);
    bool found = false;
    for (const std::string& path : options.books)
        found |=
            SearchBook(path, options, matcher, options.books.size() > 1, page, shown, passwords);
    return found ? kExitOk : kExitNothing;
}
