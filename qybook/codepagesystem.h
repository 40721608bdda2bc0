// A code page's characters and their upper case as the system converts
// them: iconv's tables and the C library's Unicode case on Linux,
// MultiByteToWideChar and CharUpperBuffW on Windows. One file for each.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr char32_t kNoCharacter = 0xFFFFFFFF;

class SystemCodePage {
  public:
    explicit SystemCodePage(int number);
    ~SystemCodePage();
    SystemCodePage(const SystemCodePage&) = delete;
    SystemCodePage& operator=(const SystemCodePage&) = delete;

    // Whether the system can convert the code page at all.
    bool Usable() const;
    // Whether the byte begins a two-byte character.
    bool IsLeadByte(unsigned char lead) const;
    // The character of size bytes (1 or 2), or kNoCharacter.
    char32_t Character(const unsigned char* bytes, size_t size) const;

  private:
    int number_;
    void* converter_; // the system's own, where it has one
};

// The upper case of a character, as the system's Unicode tables give it.
char32_t UpperCharacter(char32_t character);
// The ANSI code page on Windows; 1252 elsewhere.
int SystemDefaultCodePage();

// The code page text for standard output is to be in: kUtf8CodePage when
// the locale's character set is UTF-8, a Windows console's output code page,
// else 0 (the book's own bytes).
constexpr int kUtf8CodePage = 65001;
int OutputCodePage();
