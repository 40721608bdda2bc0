// Text of the books is 8-bit text in a Windows code page: 1252 and the other
// single-byte ones 1250 to 1258, or a double-byte one, 932, 936, 949 or 950.
// A CodePage converts it to and from UTF-8 character by character, both ways
// exactly: a byte the code page leaves undefined, or a lead byte without a
// trail byte it takes, maps to a character of its own (U+0080 to U+00FF
// where that is free, as Windows maps 1252's five, else U+F0000 and the
// byte), so every book text comes back from its UTF-8 form unchanged but
// for a character the code page has twice (932's NEC and IBM forms), which
// comes back in its first form. Its
// tables come from the system (codepagesystem.h), and so does the upper case
// the organiser's search compares by.
#pragma once

#include "codepagesystem.h"
#include "platform/textfold.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CodePage {
  public:
    // The code page number; fails with kExitUsage for one qybook does not know.
    explicit CodePage(int number);

    static bool Known(int number);
    // The number a name in an export gives ("windows-932"), or 0.
    static int NumberOfName(std::string_view name);

    int Number() const
    {
        return number_;
    }
    // As exports record it: "windows-1252".
    std::string Name() const;
    bool DoubleByte() const
    {
        return exact_.doubleByte;
    }
    // Where characters begin, each compared as it is.
    const TextFold& Exact() const
    {
        return exact_;
    }
    // The same with each character compared as the organiser upper-cases it.
    const TextFold& Upper() const
    {
        return upper_;
    }

    // Appends the UTF-8 form of text in the code page to out.
    void AppendUtf8(std::string& out, std::string_view text) const;
    std::string ToUtf8(std::string_view text) const;
    // The code page's form of UTF-8 text. False when the text is not UTF-8 or
    // holds a character the code page has no bytes for; *badAt is then the
    // byte offset where it starts.
    bool FromUtf8(std::string_view utf8, std::string* text, size_t* badAt) const;
    // The same, with "?" for each character the code page lacks, each of
    // which is added to *missing. False when the text is not UTF-8 (*badAt).
    bool FromUtf8Replacing(std::string_view utf8, std::string* text, std::vector<char32_t>* missing,
                           size_t* badAt) const;
    // The bytes of one character, or 0 (nothing written) when there are none.
    size_t BytesOf(char32_t character, char out[2]) const;
    // The code page's own character of size bytes (1 or 2); kNoCharacter for
    // what it leaves undefined.
    char32_t CharacterOf(const unsigned char* bytes, size_t size) const;

    // Text given on the command line: UTF-8 that the code page can hold is
    // converted, anything else is taken as the bytes given (text in the code
    // page, as a Windows console passes it).
    std::string ArgumentText(std::string_view given) const;

  private:
    void ReadTables();

    int number_;
    char32_t single_[256]; // the character of each byte that is no lead byte, or kNoCharacter
    char32_t own_[256];    // what stands for each byte that has no character
    std::vector<char32_t> pairs_; // of each lead << 8 | trail, kNoCharacter where none
    std::vector<uint16_t> bytes_; // of each character below U+10000: a byte, or lead << 8 | trail
    TextFold exact_;
    TextFold upper_;
};

// The code page a command uses when --code-page does not name one: the ANSI
// code page on Windows, 1252 elsewhere.
int DefaultCodePage();

// Appends a character as UTF-8.
void AppendCharacter(std::string& out, char32_t character);
// One UTF-8 sequence at text[at]: its character and length, or length 0 when
// the bytes there are no well-formed sequence.
struct Utf8Character {
    char32_t character;
    size_t length;
};
Utf8Character DecodeUtf8At(std::string_view text, size_t at);
// "U+00E9" for a warning.
std::string CharacterName(char32_t character);
