// Reading a book file and judging it as the organiser's loader does: the
// frame, the password, the byte counts, then the body with its depth limit,
// all with the loader's own checks.
#pragma once

#include "book.h"
#include "codepage.h"

#include <cstdint>
#include <memory>
#include <string>

struct FileImage {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
};
// The whole file; fails with kExitNotFound when it cannot be read.
FileImage ReadWholeFile(const std::string& path);

// Where the passwords of books come from: the first line of standard input
// (one password for every book), or a prompt on the terminal for each book.
class PasswordSource {
  public:
    PasswordSource(bool fromStandardInput, const CodePage& page)
        : fromStandardInput_(fromStandardInput), page_(page)
    {
    }
    // The key for the book at path, which has a password; fails with
    // kExitWrongPassword when no password can be had.
    PasswordKey KeyFor(const std::string& path);
    // The password of a new book, asked twice at a terminal; blank when none
    // is wanted (no --password-stdin).
    PasswordKey NewKey(const std::string& path);

  private:
    std::string Ask(const std::string& path, const std::string& prompt);

    bool fromStandardInput_;
    const CodePage& page_; // a password is text of the book's code page
    bool read_ = false;
    std::string line_;
};

enum class Verdict { Sound, Damaged, WrongPassword };
struct Judgement {
    Verdict verdict;
    BookFault fault; // kind None with Damaged: the byte counts differ
};
// Frame, key (asked only when the book has a password), counts and body, in
// the loader's order. The body is left unscrambled when the counts match.
Judgement JudgeImage(uint8_t* image, size_t size, const std::string& path,
                     PasswordSource& passwords, PasswordKey* key, BodyView* body);
// What went wrong, in words, for a judgement that is not Sound.
std::string DescribeJudgement(const Judgement& judgement, size_t size);

// A book read and found sound; the tree's texts point into the image.
struct OpenedBook {
    FileImage image;
    PasswordKey key = {};
    Book book;
};
// Fails with kExitDamaged or kExitWrongPassword unless the book is sound.
OpenedBook OpenBook(const std::string& path, PasswordSource& passwords);
