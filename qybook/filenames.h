// File and folder names for the titles of an export: safe on Windows and on
// Linux, unique within their folder also where case does not count.
#pragma once

#include "codepage.h"

#include <set>
#include <string>
#include <string_view>

// The names given out in one folder.
class FolderNames {
  public:
    explicit FolderNames(const CodePage& page) : page_(&page) {}
    // Keeps a name from being given out (the index, the description, what
    // the user put in the folder).
    void Reserve(std::string_view name);
    // Keeps a name from files but lets a folder take it again: a folder of an
    // earlier export that still holds what the user added.
    void Offer(std::string_view name);
    // A name for the title with the extension ("" for a folder), both in
    // the book's code page like the name: characters Windows refuses become "_",
    // reserved device names (CON, aux.txt, COM1) and names beginning with a
    // dot (.git, .config) get a "_" in front, trailing dots and spaces become
    // "_", long titles are cut, and a name already given out gets " (2)",
    // " (3)" and so on. *again tells whether a folder took an offered name.
    std::string Take(std::string_view title, std::string_view extension, bool* again = nullptr);

  private:
    bool Taken(const std::string& name, bool folder) const;
    std::string Folded(std::string_view name) const;
    std::string SafeBase(std::string_view title) const;

    const CodePage* page_;
    std::set<std::string> folded_;  // the names given out, upper-cased
    std::set<std::string> offered_; // folders that may be taken again, upper-cased
};

// Whether an index's name stays inside its folder and means there the file
// it names on every system: not empty, not "." or "..", without a separator
// or a drive, without a trailing dot or space, and not a device's name like
// CON or aux.txt (export never writes those).
bool IsNameInFolder(std::string_view name);

// How long a title may grow in a name, in bytes of its code page.
constexpr size_t kLongestNameTitle = 64;
