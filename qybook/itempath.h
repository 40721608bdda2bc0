// Naming one item of a book on the command line, and the place of an item
// as the organiser's Search dialog shows it.
#pragma once

#include "codepage.h"

#include "book.h"

#include <string>
#include <string_view>

// The node that path names: "" or "/" the book itself; titles from the book
// down, separated by "/", with "\" before a "/" or "\" that belongs to a
// title; or "#N", the N-th item in tree order as ls numbers them (#0 is the
// book). The path is command-line text (see ArgumentText). Fails with
// kExitNotFound when nothing or more than one item fits.
uint32_t FindItem(const Book& book, std::string_view path, const std::string& file,
                  const CodePage& page);

// The number ls gives each node: its place in tree order.
std::vector<uint32_t> TreeOrder(const Book& book);

// The titles of the node's ancestors from the book down, each followed by a
// backslash ("Work\Plans\2004\"); "" for the book. Each title as the tree
// gives it back, at most kMaxTitleLength bytes.
std::string Location(const Book& book, uint32_t node);
// A title as the organiser's tree gives it back.
std::string_view ShownTitle(std::string_view title);
