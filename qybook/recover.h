// Reading a damaged book as far as its bytes allow: the sections and notes
// whose bytes are intact, placed under their sections where those are known,
// else under a section "Recovered", and a report of what was lost.
#pragma once

#include "book.h"

#include <string>
#include <vector>

struct Recovery {
    enum Outcome { Sound, Salvaged, WrongPassword, Nothing } outcome;
    Book book;                       // its texts point into plain
    std::vector<uint8_t> plain;      // the file with its body unscrambled
    std::vector<std::string> report; // what was found wrong and lost, a line each
};

// key unscrambles the body: the book's password, or blank without one. name
// is the file's, for the description of "Recovered".
Recovery RecoverBook(const uint8_t* file, size_t size, const PasswordKey& key,
                     const std::string& name);

constexpr char kRecoveredTitle[] = "Recovered";
