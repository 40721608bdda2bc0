// The book model and its reading from a checked image.
#include "book.h"

#include <cstring>

// Keeps a tree in one vector, its nodes linked by index, so links survive when the vector grows.
// Index 0 is the book itself and doubles as "none" in child and sibling links. FromImage feeds a
// walk's entries through Add; Add and MoveToEnd both finish in Append, which hangs the node under
// its parent.
Book::Book() : nodes_(1, BookNode{kKindBook, {}, {}, 0, 0, 0, 0}) {}

Book Book::FromImage(const uint8_t* image, const BodyView& body)
{
    Book book;
    book.SetBook(body.name, body.description);
    std::vector<uint32_t> parents(1, 0); // the node at each depth of the path
    EntryWalk walk = BeginEntryWalk(image, body.firstEntry);
    EntryView entry;
    size_t depth;
    while (body.firstEntry != 0 && NextEntry(&walk, &entry, &depth)) {
        // Cuts the path back to this entry's parent: after entries at depths 0 and 1, another at
        // depth 0 resizes to 1, so parents[0], the book, takes it.
        parents.resize(depth + 1);
        // The text begins right after the title's zero byte.
        std::string_view title(entry.title, static_cast<size_t>(entry.text - entry.title - 1));
        parents.push_back(book.Add(parents[depth], entry.kind, title, entry.text));
    }
    return book;
}

void Book::SetBook(std::string_view name, std::string_view description)
{
    nodes_[0].title = name;
    nodes_[0].text = description;
}

uint32_t Book::Add(uint32_t parent, int32_t kind, std::string_view title, std::string_view text)
{
    uint32_t node = Size();
    nodes_.push_back(BookNode{kind, title, text, parent, 0, 0, 0});
    Append(node, parent);
    return node;
}

void Book::Append(uint32_t node, uint32_t parent)
{
    nodes_[node].parent = parent;
    nodes_[node].next = 0;
    BookNode& owner = nodes_[parent];
    if (owner.lastChild != 0)
        nodes_[owner.lastChild].next = node;
    else
        owner.firstChild = node;
    owner.lastChild = node;
}

std::string_view Book::Keep(std::string text)
{
    // A deque does not move its strings when one is added at the end, so earlier views hold.
    kept_.push_back(std::move(text));
    return kept_.back();
}

void Book::MoveToEnd(uint32_t node, uint32_t parent)
{
    BookNode& old = nodes_[nodes_[node].parent];
    uint32_t before = 0;
    for (uint32_t at = old.firstChild; at != node; at = nodes_[at].next)
        before = at;
    if (before != 0)
        nodes_[before].next = nodes_[node].next;
    else
        old.firstChild = nodes_[node].next;
    if (old.lastChild == node)
        old.lastChild = before;
    // Last, because Append overwrites the parent and next links that the unlinking above reads.
    Append(node, parent);
}

const char* KindName(int32_t kind)
{
    static const char* const kNames[] = {"book", "section", "note"};
    return kind >= 0 && kind <= kEntryNote ? kNames[kind] : "?";
}
