// A book held in memory as its entries in tree order, each with its depth.
// Tests, fuzz seeds and benchmarks build books with it, encode them with the
// codec and read files back into it the way the loader does.
#pragma once

#include "books/bookcodec.h"

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

struct MemoryEntry {
    int32_t kind;
    std::string title;
    std::string text;
    size_t depth; // 0 directly in the book

    bool operator==(const MemoryEntry& other) const
    {
        return kind == other.kind && title == other.title && text == other.text &&
               depth == other.depth;
    }
};

// Entries are in tree order, each section before its children: an entry one
// level deeper than the one before it is that section's first child.
struct MemoryBook {
    std::string name;
    std::string description;
    std::vector<MemoryEntry> entries;

    bool operator==(const MemoryBook& other) const
    {
        return name == other.name && description == other.description && entries == other.entries;
    }
};

// The encoder's view of a MemoryBook: node n is entries[n - 1], 0 is none.
// Titles come through one buffer that each call overwrites, as they do from
// the tree control.
class MemoryBookSource {
  public:
    using Node = size_t;

    explicit MemoryBookSource(const MemoryBook& book) : book_(book), next_(book.entries.size() + 1)
    {
        std::vector<Node> lastAt; // the node seen last at each depth of the path
        for (Node node = 1; node <= book.entries.size(); node++) {
            size_t depth = book.entries[node - 1].depth;
            lastAt.resize(depth + 1);
            if (lastAt[depth] != 0)
                next_[lastAt[depth]] = node;
            lastAt[depth] = node;
        }
    }

    std::string_view Name() const
    {
        return book_.name;
    }
    std::string_view Description() const
    {
        return book_.description;
    }
    Node FirstChild(Node parent) const
    {
        if (parent >= book_.entries.size())
            return 0;
        size_t childDepth = parent == 0 ? 0 : book_.entries[parent - 1].depth + 1;
        return book_.entries[parent].depth == childDepth ? parent + 1 : 0;
    }
    Node Next(Node node) const
    {
        return next_[node];
    }
    std::string_view Title(Node node) const
    {
        title_ = book_.entries[node - 1].title;
        return title_;
    }
    std::string_view Text(Node node) const
    {
        return book_.entries[node - 1].text;
    }
    int32_t Kind(Node node) const
    {
        return book_.entries[node - 1].kind;
    }

  private:
    const MemoryBook& book_;
    std::vector<Node> next_;
    mutable std::string title_;
};

inline std::vector<uint8_t> EncodeMemoryBook(const MemoryBook& book, const PasswordKey& key)
{
    return EncodeBook(MemoryBookSource(book), key);
}

enum class Decoded { Book, Damaged, WrongPassword };

// Reads a file as the loader does: frame, counts with the key the user typed
// (the blank key when the file has no password mark), body, then every entry.
// The image is unscrambled in place when the counts match, else left as read.
inline Decoded DecodeMemoryBook(std::vector<uint8_t>& image, const PasswordKey& typed,
                                MemoryBook* book)
{
    if (!CheckFrame(image.data(), image.size()))
        return Decoded::Damaged;
    bool password = HasPasswordFlag(image.data());
    if (!UnscrambleBody(image.data(), image.size(), password ? typed : PasswordKey{}))
        return password ? Decoded::WrongPassword : Decoded::Damaged;
    BodyView body;
    if (!CheckBody(image.data(), image.size(), &body))
        return Decoded::Damaged;
    book->name = body.name;
    book->description = body.description;
    book->entries.clear();
    EntryWalk walk = BeginEntryWalk(image.data(), body.firstEntry);
    EntryView entry;
    size_t depth;
    while (NextEntry(&walk, &entry, &depth))
        book->entries.push_back({entry.kind, entry.title, entry.text, depth});
    return Decoded::Book;
}

// --- sample and generated books ------------------------------------------------

// Beds {Carrots, Herbs {Basil}}, Tools: sections and notes, texts and none.
inline MemoryBook GardenBook()
{
    return MemoryBook{"Garden",
                      "Plants",
                      {{kEntrySection, "Beds", "Raised", 0},
                       {kEntryNote, "Carrots", "Sow in March", 1},
                       {kEntrySection, "Herbs", "", 1},
                       {kEntryNote, "Basil", "", 2},
                       {kEntryNote, "Tools", "Spade", 0}}};
}

// depth sections, each inside the one before, and a note at the bottom.
inline MemoryBook NestedBook(size_t depth)
{
    MemoryBook book{"Deep", "", {}};
    for (size_t level = 0; level < depth; level++)
        book.entries.push_back({kEntrySection, "s", "", level});
    book.entries.push_back({kEntryNote, "bottom", "end", depth});
    return book;
}

// A text of count random bytes, each from 0x01 to 0xFF.
inline std::string RandomText(std::mt19937& random, size_t count)
{
    std::string text(count, '\0');
    for (char& c : text)
        c = static_cast<char>(1 + random() % 255);
    return text;
}

// A book of entryCount entries of random depth, kinds and lengths: titles of
// 0 to 258 bytes (258 now and then), texts empty now and then, else of up
// to maxText bytes.
inline MemoryBook RandomBook(std::mt19937& random, size_t entryCount, size_t maxText)
{
    MemoryBook book;
    book.name = RandomText(random, random() % 4 == 0 ? kMaxTitleLength : random() % 40);
    book.description = random() % 3 == 0 ? "" : RandomText(random, random() % (maxText + 1));
    size_t deepest = 0; // the deepest level the next entry may take
    for (size_t i = 0; i < entryCount; i++) {
        MemoryEntry entry;
        entry.depth = random() % (deepest + 1);
        if (random() % 3 != 0)
            entry.depth = deepest; // favour going down, so trees get deep
        entry.kind = random() % 2 == 0 ? kEntrySection : kEntryNote;
        entry.title = RandomText(random, random() % 5 == 0 ? kMaxTitleLength : random() % 30);
        entry.text = random() % 4 == 0 ? "" : RandomText(random, random() % (maxText + 1));
        deepest = entry.kind == kEntrySection ? entry.depth + 1 : entry.depth;
        book.entries.push_back(std::move(entry));
    }
    return book;
}

// The fuzzers' seed books, written by tests/fuzz/make_seeds with each of the
// seed passwords, and the books the loader and qybook are compared on.
inline std::vector<MemoryBook> SeedBooks()
{
    std::vector<MemoryBook> books;
    books.push_back(MemoryBook{});
    books.push_back(MemoryBook{"New Book", "Book description", {}});
    books.push_back(GardenBook());
    books.push_back(NestedBook(200));
    std::mt19937 random(4242);
    for (int i = 0; i < 12; i++)
        books.push_back(RandomBook(random, random() % 40, 60));
    return books;
}

inline std::vector<std::string> SeedPasswords()
{
    return {"", "rosemary",
            "\x01\xFF"
            "fifteen bytes"};
}
