// qybook: the organiser's books from the command line. The subcommands and
// their options; each subcommand lives in a file of its own.
#include "commands.h"

#include "codepage.h"
#include "console.h"
#include "failure.h"
#include "subcommands.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <new>

#ifdef _WIN32
// The C runtime expands wildcards in the arguments (qybook.exe check *.QY):
// cmd.exe leaves that to the program.
extern "C" int _dowildcard;
int _dowildcard = -1;
#endif

namespace {

// Shown at the foot of the help. The numbers are written out by hand, so a change to a kExit
// constant has to be made here as well.
const char kExitStatuses[] = R"(
Exit status: 0 done; 1 grep found nothing, or salvage found the book damaged;
2 the command line is wrong; 3 a file or an item is not there or cannot be
read; 4 the book is damaged; 5 the password is wrong or missing; 6 the new
book, folder or file cannot be written; 7 what is to be imported breaks the
organiser's limits; 8 out of memory.
)";

// CLI11 keeps a reference to the field and writes to it during the parse, so common must live
// until app.parse returns. The same holds for every option added below.
void AddPasswordOption(CLI::App* command, CommonOptions& common)
{
    command->add_flag("--password-stdin", common.passwordStdin,
                      "Read the password from the first line of standard input "
                      "(without it, a book with a password asks at the terminal)");
}

void AddUtf8Option(CLI::App* command, CommonOptions& common, const char* what)
{
    // The help text comes from the caller because the one flag speaks of printed output for some
    // commands and of note files for export and import.
    command->add_flag("--utf8", common.utf8, what);
}

void AddCodePageOption(CLI::App* command, CommonOptions& common)
{
    command
        ->add_option("--code-page", common.codePage,
                     "The books' code page: 932, 936, 949, 950 or 1250 to 1258 (default: the "
                     "ANSI code page on Windows, else 1252, or what an export names)")
        ->check([](const std::string& value) {
            // CLI11 takes an empty string from a check as consent and anything else as the error
            // message. std::stoi throws for text that is no number and for one too large for an
            // int; both end in the message below.
            try {
                return CodePage::Known(std::stoi(value))
                           ? std::string()
                           : "code page " + value +
                                 " is not one qybook knows: 932, 936, 949, 950 or 1250 to 1258";
            } catch (const std::exception&) {
                return "\"" + value + "\" is not a code page number";
            }
        });
}

// The options of a command that prints titles or texts.
void AddPrintOptions(CLI::App* command, CommonOptions& common)
{
    AddUtf8Option(command, common, "Print UTF-8 (the default where the locale's is UTF-8)");
    command->add_flag("--raw", common.raw, "Print the book's own bytes, in its code page");
    AddCodePageOption(command, common);
}

// What the subcommands were given, and which one runs.
struct Request {
    // One Request serves all subcommands, as only one of them runs. Fields the chosen command has
    // no option for keep their initial values.
    CommonOptions common;
    std::vector<std::string> books;
    // Shared by ls and cat; the commands with more options have a struct of their own.
    std::string book, path;
    ExportOptions exporting;
    ImportOptions importing;
    GrepOptions grep;
    SalvageOptions salvage;
    // Shared by versions and restore, which name the book and the store in the same way.
    VersionsOptions versions;
    // Empty until the callback of the chosen subcommand fills it during the parse; main calls it
    // afterwards.
    std::function<int()> run;
};

void AddCheck(CLI::App& app, Request& r)
{
    CLI::App* c = app.add_subcommand(
        "check", "Judge each book as the organiser's loader judges it: \"ok\" with its "
                 "counts, or the first fault found and where");
    c->add_option("books", r.books, "Book files")->required();
    AddPasswordOption(c, r.common);
    AddCodePageOption(c, r.common);
    // The callback only notes what to run. Running it right here would put the command's work
    // inside app.parse, where main catches just the errors of the command line. The other
    // subcommands follow the same pattern.
    c->callback([&r] { r.run = [&r] { return RunCheck(r.books, r.common); }; });
}

void AddList(CLI::App& app, Request& r)
{
    CLI::App* c = app.add_subcommand(
        "ls", "List the tree, or one branch: number, kind, bytes of text and title");
    c->add_option("book", r.book, "Book file")->required();
    // Not required, unlike the path of cat: left out, it stays an empty string, which FindItem
    // reads as the book itself.
    c->add_option("path", r.path,
                  "The branch: titles separated by / (\\ before a / or \\ of a title), "
                  "or #N as ls numbers it");
    AddPrintOptions(c, r.common);
    AddPasswordOption(c, r.common);
    c->callback([&r] { r.run = [&r] { return RunList(r.book, r.path, r.common); }; });
}

void AddCat(CLI::App& app, Request& r)
{
    CLI::App* c = app.add_subcommand(
        "cat", "Write a note's text, or a section's or the book's description, as stored");
    c->add_option("book", r.book, "Book file")->required();
    c->add_option("path", r.path, "The item: titles separated by /, or #N as ls numbers it")
        ->required();
    AddPrintOptions(c, r.common);
    AddPasswordOption(c, r.common);
    c->callback([&r] { r.run = [&r] { return RunCat(r.book, r.path, r.common); }; });
}

void AddExport(CLI::App& app, Request& r)
{
    CLI::App* c = app.add_subcommand(
        "export", "Write the book as a folder (a folder per section, a file per note, "
                  "qybook-index.json with the titles) or as one JSON document");
    c->add_option("book", r.exporting.book, "Book file")->required();
    c->add_option("--to", r.exporting.to,
                  "A new or empty folder (md, txt; names beginning with a dot may be there), "
                  "or the JSON file (json); - for standard output (json, txt)")
        ->required();
    // The default is whatever ExportOptions starts with; capture_default_str puts that value into
    // the help, so it is not repeated here.
    c->add_option("--format", r.exporting.format, "md, txt or json")
        ->check(CLI::IsMember({"md", "txt", "json"}))
        ->capture_default_str();
    c->add_flag("--force", r.exporting.force,
                "Replace an existing JSON file, or the files and folders an earlier export "
                "in the folder lists in its index (all else stays)");
    c->add_option("--eol", r.exporting.eol,
                  "Line ends of every note file: lf or crlf (default: those of the file an "
                  "export replaces, else as the book holds them, CR LF)")
        ->check(CLI::IsMember({"lf", "crlf"}));
    // AddPrintOptions is not used here because --utf8 and --raw need other help texts: they
    // concern the note files and the text sent to standard output.
    AddUtf8Option(c, r.common,
                  "Note files in UTF-8 instead of the book's code page (JSON is always UTF-8)");
    c->add_flag("--raw", r.common.raw, "With --to - and txt: the book's own bytes");
    AddCodePageOption(c, r.common);
    AddPasswordOption(c, r.common);
    c->callback([&r] { r.run = [&r] { return RunExport(r.exporting, r.common); }; });
}

void AddImport(CLI::App& app, Request& r)
{
    CLI::App* c = app.add_subcommand(
        "import", "Make a book from an exported folder or JSON document; the organiser's "
                  "limits are checked and every breach reported, nothing is cut");
    c->add_option("from", r.importing.from,
                  "The folder, or the JSON file (- for JSON on standard input)")
        ->required();
    c->add_option("--to", r.importing.to, "The new book file")->required();
    c->add_flag("--force", r.importing.force, "Replace an existing book");
    AddUtf8Option(c, r.common,
                  "Every note file is UTF-8 (else each is read as UTF-8 with or without a "
                  "byte-order mark, UTF-16 with one, or else the code page)");
    c->add_flag("--strict", r.importing.strict,
                "Refuse a character the code page lacks instead of putting \"?\"");
    AddCodePageOption(c, r.common);
    // Sets the same field as AddPasswordOption, but with its own help text: here the password is
    // given to the new book and does not open an existing one.
    c->add_flag("--password-stdin", r.common.passwordStdin,
                "Give the new book the password on the first line of standard input");
    c->callback([&r] { r.run = [&r] { return RunImport(r.importing, r.common); }; });
}

void AddGrep(CLI::App& app, Request& r)
{
    CLI::App* c = app.add_subcommand(
        "grep", "Search titles and texts as the organiser's Search does; print each item "
                "found: its number, title and place (Book\\Section\\)");
    // CLI11 fills positional arguments in the order they are added, so the pattern must come
    // before the books: "grep plan a.QY b.QY" looks for "plan" in two books.
    c->add_option("pattern", r.grep.pattern, "The text to find")->required();
    c->add_option("books", r.grep.books, "Book files")->required();
    // Only texts are affected by this flag, as its help says; it has nothing to do with how titles
    // are compared.
    c->add_flag("-i,--ignore-case", r.grep.ignoreCase,
                "Texts without regard to case (titles always are)");
    c->add_flag("--no-titles", r.grep.noTitles, "Do not search titles");
    c->add_flag("--no-texts", r.grep.noTexts, "Do not search texts and descriptions");
    c->add_option("--in", r.grep.in, "Only this section (or book) and what lies below it");
    AddPrintOptions(c, r.common);
    AddPasswordOption(c, r.common);
    c->callback([&r] { r.run = [&r] { return RunGrep(r.grep, r.common); }; });
}

void AddSalvage(CLI::App& app, Request& r)
{
    CLI::App* c = app.add_subcommand(
        "salvage", "Read a damaged book as far as its bytes allow and write a new, sound "
                   "book of every section and note found intact; report what was lost");
    c->add_option("book", r.salvage.book, "The damaged book (never written to)")->required();
    // Required, so that salvage cannot start without a place for its result apart from the damaged
    // book.
    c->add_option("--to", r.salvage.to, "The new book file")->required();
    c->add_flag("--force", r.salvage.force, "Replace an existing file at --to");
    AddPasswordOption(c, r.common);
    AddCodePageOption(c, r.common);
    c->callback([&r] { r.run = [&r] { return RunSalvage(r.salvage, r.common); }; });
}

void AddStoreOption(CLI::App* command, Request& r)
{
    // Kept in one function so that versions and restore describe the store alike, and a number
    // listed by one can be given to the other with the same --store.
    command->add_option("--store", r.versions.store,
                        "The organiser's store of versions (qybook.exe finds the organiser's "
                        "own, %LOCALAPPDATA%\\Quillory\\Versions)");
}

void AddVersions(CLI::App& app, Request& r)
{
    CLI::App* c = app.add_subcommand(
        "versions", "List the earlier versions the organiser kept of a book, oldest first: "
                    "number, date, size and the notes changed, added and removed");
    c->add_option("book", r.versions.book, "Book file (it need not exist any more)")->required();
    AddStoreOption(c, r);
    // versions offers neither a password nor a code page option, so common arrives here with its
    // initial values.
    c->callback([&r] { r.run = [&r] { return RunVersions(r.versions, r.common); }; });
}

void AddRestore(CLI::App& app, Request& r)
{
    CLI::App* c = app.add_subcommand(
        "restore", "Write an earlier version of a book as a new book file (never over the book)");
    c->add_option("book", r.versions.book, "Book file (it need not exist any more)")->required();
    // This belongs to restore and does not clash with the program's own flag: "qybook --version"
    // prints the program's version, "qybook restore a.QY --version 3 --to b.QY" picks the third
    // entry.
    c->add_option("--version", r.versions.number, "The version's number, as versions lists it")
        ->required();
    c->add_option("--to", r.versions.to, "The new book file")->required();
    c->add_flag("--force", r.versions.force, "Replace an existing file at --to");
    AddStoreOption(c, r);
    AddPasswordOption(c, r.common);
    c->callback([&r] { r.run = [&r] { return RunRestore(r.versions, r.common); }; });
}

} // namespace

int main(int argc, char** argv)
{
    // Comes first, as a stream's mode has to be settled before the first byte passes through it.
    UseBinaryStandardStreams();
    CLI::App app("qybook: check, list, export, import, search and salvage Quillory books "
                 "(.QY files) from the command line.",
                 "qybook");
    // On Windows CLI11 would otherwise accept options that begin with "/", and an item path such
    // as "/Work/Plans" would be taken for one.
    app.allow_windows_style_options(false);
    app.set_version_flag("--version", "qybook 1.0");
    // Exactly one subcommand must be given; the parse fails otherwise. This is what guarantees
    // that request.run is set when it is called below.
    app.require_subcommand(1);
    app.footer(kExitStatuses);
    // Declared before the subcommands are added and kept to the end of main, since their options
    // and callbacks hold references into it.
    Request request;
    AddCheck(app, request);
    AddList(app, request);
    AddCat(app, request);
    AddExport(app, request);
    AddImport(app, request);
    AddGrep(app, request);
    AddSalvage(app, request);
    AddVersions(app, request);
    AddRestore(app, request);
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (!arguments.empty() && arguments[0] == "help") {
        // qybook help SUBCOMMAND is SUBCOMMAND --help.
        arguments.erase(arguments.begin());
        // "help ls" becomes "ls --help", and "help" alone becomes "--help", the help of the whole
        // program.
        arguments.push_back("--help");
    }
    std::vector<std::string> names;
    // The empty filter asks for every subcommand that was added; without an argument CLI11 would
    // return those found by a parse, and none has taken place yet.
    for (const CLI::App* command : app.get_subcommands({}))
        names.push_back(command->get_name());
    // Looked up before the parse so that a mistyped command gets a suggestion. A first argument
    // beginning with "-" is left to CLI11, as it may be --help or --version.
    if (!arguments.empty() && arguments[0][0] != '-' &&
        std::find(names.begin(), names.end(), arguments[0]) == names.end()) {
        std::string nearest = NearestName(arguments[0], names);
        fprintf(stderr, "qybook: unknown command '%s'%s (qybook --help lists them)\n",
                arguments[0].c_str(),
                nearest.empty() ? "" : (" (did you mean '" + nearest + "'?)").c_str());
        return kExitUsage;
    }
    try {
        // For "ls a.QY #3" the vector handed over is "#3", "a.QY", "ls". The arguments must not be
        // used as the command line after this.
        std::reverse(arguments.begin(), arguments.end()); // CLI11 takes them last first
        app.parse(arguments);
    } catch (const CLI::ParseError& error) {
        // CLI11 reports --help and --version as exceptions too, with exit code 0; app.exit prints
        // the text they ask for.
        if (error.get_exit_code() == 0)
            return app.exit(error);
        fprintf(stderr, "qybook: %s (qybook --help tells more)\n", error.what());
        // CLI11 has exit codes of its own for each kind of error; they are dropped so that any
        // wrong command line ends with the one documented status.
        return kExitUsage;
    }
    try {
        int status = request.run();
        // Output may still sit in the buffer. Flushing it here brings a full disk or a similar
        // error to light while it can still change the exit status; at the program's exit it would
        // go unnoticed. Fail is called inside the try, so the handler below reports it.
        if (fflush(stdout) != 0)
            Fail(kExitCannotWrite, "standard output", SystemReason());
        return status;
    } catch (const Failure& failure) {
        ReportFailure(failure);
        // A Failure brings its own exit status, so a command can give up at any depth without
        // passing a code back through its callers.
        return failure.status;
    } catch (const std::bad_alloc&) {
        ReportFailure(Failure{kExitNoMemory, "", "out of memory"});
        return kExitNoMemory;
    } catch (const std::filesystem::filesystem_error& error) {
        // A folder that cannot be listed, or a name the system cannot take.
        ReportFailure(Failure{kExitNotFound, error.path1().u8string(), error.code().message()});
        return kExitNotFound;
    }
}
