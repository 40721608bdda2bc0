// The subcommands of qybook. Each returns the exit status; failures that end
// a command at once are thrown as a Failure (failure.h).
#pragma once

#include <string>
#include <vector>

struct CommonOptions {
    bool passwordStdin = false;
    bool utf8 = false; // print UTF-8 (export: note files in UTF-8)
    bool raw = false;  // print the book's own bytes
    int codePage = 0;  // the books' code page; 0: the default
};

class CodePage;
// The code page the options name, else the default one (codepage.h).
CodePage CodePageOf(const CommonOptions& common);

int RunCheck(const std::vector<std::string>& books, const CommonOptions& common);
int RunList(const std::string& book, const std::string& path, const CommonOptions& common);
int RunCat(const std::string& book, const std::string& path, const CommonOptions& common);

struct ExportOptions {
    std::string book;
    std::string to;
    std::string format = "md"; // md, txt or json
    bool force = false;        // json: replace an existing file
    std::string eol;           // lf or crlf for every note file; "": as each was
};
int RunExport(const ExportOptions& options, const CommonOptions& common);

struct ImportOptions {
    std::string from; // a folder from export, or its JSON file; - for JSON on standard input
    std::string to;
    bool force = false;  // replace an existing book
    bool strict = false; // refuse a character the code page lacks instead of "?"
};
int RunImport(const ImportOptions& options, const CommonOptions& common);

struct GrepOptions {
    std::string pattern;
    std::vector<std::string> books;
    std::string in; // "": every book whole
    bool ignoreCase = false;
    bool noTitles = false;
    bool noTexts = false;
};
int RunGrep(const GrepOptions& options, const CommonOptions& common);

struct SalvageOptions {
    std::string book;
    std::string to;
    bool force = false;
};
int RunSalvage(const SalvageOptions& options, const CommonOptions& common);

// versions, restore (versions.cpp): the organiser's earlier versions of a book.
struct VersionsOptions {
    std::string book;
    std::string store; // "": the organiser's own (qybook.exe only)
    unsigned number = 0;
    std::string to;
    bool force = false;
};
int RunVersions(const VersionsOptions& options, const CommonOptions& common);
int RunRestore(const VersionsOptions& options, const CommonOptions& common);
