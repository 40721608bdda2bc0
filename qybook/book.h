// A book as qybook holds it: the book itself and its sections and notes, each
// with its kind, title, text and place among its parent's children. Titles
// and texts are views: into the decoded file image, or into strings the book
// keeps. The book is also the encoder's source, so a Book is written exactly
// as the organiser writes its books.
#pragma once

#include "books/bookcodec.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

enum : int32_t { kKindBook = 0 };

struct BookNode {
    int32_t kind; // kKindBook for node 0, else kEntrySection or kEntryNote
    std::string_view title;
    std::string_view text; // "" when it has none
    uint32_t parent;       // node 0 is the book and has none
    uint32_t firstChild;   // 0: none (node 0 is never anyone's child)
    uint32_t lastChild;
    uint32_t next;
};

class Book {
  public:
    using Node = uint32_t; // the encoder's handle; Node{} is the book itself

    Book();
    // Titles and texts may point into the book's own strings: it moves, but
    // is never copied.
    Book(Book&&) = default;
    Book& operator=(Book&&) = default;
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;
    // The book of an image whose body passed the checks.
    static Book FromImage(const uint8_t* image, const BodyView& body);

    const BookNode& operator[](uint32_t node) const
    {
        return nodes_[node];
    }
    uint32_t Size() const
    {
        return static_cast<uint32_t>(nodes_.size());
    }
    void SetBook(std::string_view name, std::string_view description);
    void SetText(uint32_t node, std::string_view text)
    {
        nodes_[node].text = text;
    }
    // Appends a section or note as the last child of parent.
    uint32_t Add(uint32_t parent, int32_t kind, std::string_view title, std::string_view text);
    // A copy the book keeps for as long as it lives; its views stay valid.
    std::string_view Keep(std::string text);
    // Moves a node, with its subtree, to the end of another parent's children.
    void MoveToEnd(uint32_t node, uint32_t parent);

    // The encoder's view.
    std::string_view Name() const
    {
        return nodes_[0].title;
    }
    std::string_view Description() const
    {
        return nodes_[0].text;
    }
    Node FirstChild(Node parent) const
    {
        return nodes_[parent].firstChild;
    }
    Node Next(Node node) const
    {
        return nodes_[node].next;
    }
    std::string_view Title(Node node) const
    {
        return nodes_[node].title;
    }
    std::string_view Text(Node node) const
    {
        return nodes_[node].text;
    }
    int32_t Kind(Node node) const
    {
        return nodes_[node].kind;
    }

  private:
    void Append(uint32_t node, uint32_t parent);

    std::vector<BookNode> nodes_;
    std::deque<std::string> kept_;
};

// Calls visit(node, depth) for the node and everything below it, each
// section before its children; depth 0 is the node itself. No recursion.
template <class Visit> void VisitSubtree(const Book& book, uint32_t top, Visit&& visit)
{
    std::vector<uint32_t> open; // the ancestors below top of the node visited
    uint32_t node = top;
    for (;;) {
        visit(node, open.size());
        if (book[node].firstChild != 0) {
            open.push_back(node);
            node = book[node].firstChild;
            continue;
        }
        while (node != top && book[node].next == 0) {
            node = open.back();
            open.pop_back();
        }
        if (node == top)
            return;
        node = book[node].next;
    }
}

const char* KindName(int32_t kind); // "book", "section", "note"
