// Item paths and locations.
#include "itempath.h"

#include "codepage.h"
#include "failure.h"

#include <algorithm>

namespace {

// The titles of a path, with its escapes undone. A two-byte character is
// taken whole: its trail byte may be a backslash.
std::vector<std::string> SplitPath(const std::string& path, const TextFold& characters)
{
    // Starting with one empty title means back() always has something to append to, and each
    // unescaped "/" opens the next: "Work/a\/b" gives "Work" and "a/b".
    std::vector<std::string> titles(1);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(path.c_str());
    // One leading "/" is skipped, so "/Work" and "Work" name the same item.
    for (size_t at = path.empty() || path[0] != '/' ? 0 : 1; at < path.size(); at++) {
        // This test must come before those for "\" and "/", or a trail byte equal to one of them
        // would be taken for an escape or a separator. Looking one byte past the last is sound
        // because c_str() ends in a zero byte.
        if (CharacterSize(characters, bytes + at) == 2)
            titles.back() += path.substr(at++, 2);
        else if (path[at] == '\\' && at + 1 < path.size())
            titles.back() += path[++at];
        else if (path[at] == '/')
            titles.emplace_back();
        else
            titles.back() += path[at];
    }
    // "" and "/" leave a single empty title. Without it FindItem takes no step down and stays at
    // node 0, the book.
    if (titles.size() == 1 && titles[0].empty())
        titles.clear();
    return titles;
}

// The number after "#", or false when the text is no number.
bool ItemNumber(std::string_view path, uint32_t* number)
{
    // At most "#" and ten digits, as many as UINT32_MAX (4294967295) has, so the 64-bit sum below
    // cannot overflow.
    if (path.size() < 2 || path[0] != '#' || path.size() > 11)
        return false;
    uint64_t value = 0;
    for (char c : path.substr(1)) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    if (value > UINT32_MAX)
        return false;
    *number = static_cast<uint32_t>(value);
    return true;
}

} // namespace

std::vector<uint32_t> TreeOrder(const Book& book)
{
    std::vector<uint32_t> order;
    order.reserve(book.Size());
    VisitSubtree(book, 0, [&](uint32_t node, size_t) { order.push_back(node); });
    return order;
}

uint32_t FindItem(const Book& book, std::string_view given, const std::string& file,
                  const CodePage& page)
{
    const std::string path = page.ArgumentText(given);
    const std::string shown = "no item \"" + std::string(given) + "\" in the book";
    uint32_t number;
    // A number is tried first. A title that looks like one is reached with an escape: "\#3" does
    // not begin with "#", and SplitPath turns it into the title "#3".
    if (ItemNumber(path, &number)) {
        if (number >= book.Size())
            Fail(kExitNotFound, file, shown);
        // The number is a place in tree order, not a node index, so it has to go through the
        // table.
        return TreeOrder(book)[number];
    }
    uint32_t node = 0;
    for (const std::string& title : SplitPath(path, page.Exact())) {
        uint32_t found = 0;
        int matches = 0;
        // 0 ends the list of siblings: it is the book's own index, and the book is nobody's child.
        // All siblings are looked at, so that a second one of the same title is noticed.
        for (uint32_t child = book[node].firstChild; child != 0; child = book[child].next) {
            if (book[child].title == title) {
                found = child;
                matches++;
            }
        }
        if (matches == 0)
            Fail(kExitNotFound, file, shown);
        if (matches > 1)
            Fail(kExitNotFound, file,
                 "\"" + std::string(given) + "\" names " + std::to_string(matches) +
                     " items of the same title; name one by the number ls gives it (#N)");
        node = found;
    }
    return node;
}

std::string_view ShownTitle(std::string_view title)
{
    return title.substr(0, kMaxTitleLength);
}

std::string Location(const Book& book, uint32_t node)
{
    std::vector<uint32_t> ancestors;
    // Climbs from the parent up to and including node 0. For the book itself the loop never runs
    // and the location is empty.
    for (uint32_t at = node; at != 0;) {
        at = book[at].parent;
        ancestors.push_back(at);
    }
    std::string location;
    for (auto at = ancestors.rbegin(); at != ancestors.rend(); ++at) {
        location += ShownTitle(book[*at].title);
        location += '\\';
    }
    return location;
}
