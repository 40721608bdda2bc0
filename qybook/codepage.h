// Text of the books is 8-bit text in the Windows ANSI code page, here 1252.
// These convert it to and from UTF-8 with a table of its own, byte for byte
// and both ways: the five bytes 1252 leaves undefined map to the control
// characters of the same number, as Windows maps them, so every book text
// comes back unchanged from its UTF-8 form.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

constexpr const char kCodePageName[] = "windows-1252";

// Appends the UTF-8 form of 1252 text to out.
void AppendUtf8(std::string& out, std::string_view text);
std::string ToUtf8(std::string_view text);

// The 1252 form of UTF-8 text. False when the text is not UTF-8 or holds a
// character 1252 has no byte for; *badAt is then the byte offset where it
// starts.
bool FromUtf8(std::string_view utf8, std::string* text, size_t* badAt);

// Text given on the command line: UTF-8 that 1252 can hold is converted,
// anything else is taken as the bytes given (a 1252 argument, as a Windows
// console passes it).
std::string ArgumentText(std::string_view given);

// What CharUpperA makes of each byte under code page 1252: a to z, and the
// accented letters with an upper-case form in the code page.
void UpperFold1252(unsigned char fold[256]);
