// A code page through MultiByteToWideChar, upper case through CharUpperBuffW:
// the conversions the organiser's own CharUpperBuffA goes through.
#include "codepagesystem.h"

#include <windows.h>

SystemCodePage::SystemCodePage(int number) : number_(number), converter_(nullptr) {}

SystemCodePage::~SystemCodePage() = default;

bool SystemCodePage::Usable() const
{
    return IsValidCodePage(static_cast<UINT>(number_)) != 0;
}

bool SystemCodePage::IsLeadByte(unsigned char lead) const
{
    return IsDBCSLeadByteEx(static_cast<UINT>(number_), lead) != 0;
}

char32_t SystemCodePage::Character(const unsigned char* bytes, size_t size) const
{
    WCHAR wide[2];
    int count =
        MultiByteToWideChar(static_cast<UINT>(number_), MB_ERR_INVALID_CHARS,
                            reinterpret_cast<const char*>(bytes), static_cast<int>(size), wide, 2);
    return count == 1 ? wide[0] : kNoCharacter;
}

char32_t UpperCharacter(char32_t character)
{
    if (character >= 0x10000)
        return character;
    WCHAR wide = static_cast<WCHAR>(character);
    CharUpperBuffW(&wide, 1);
    return wide;
}

int SystemDefaultCodePage()
{
    return static_cast<int>(GetACP());
}

int OutputCodePage()
{
    DWORD mode;
    if (!GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode))
        return 0; // a file or a pipe takes the book's bytes
    return static_cast<int>(GetConsoleOutputCP());
}
