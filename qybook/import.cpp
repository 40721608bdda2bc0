// import: a book from what export wrote, a JSON document or a folder with its
// qybook-index.json, and from a folder of text files without one (sections
// from folders, notes from files, titles from the names). Every breach of the
// organiser's limits is reported and nothing is written then; no title or
// text is cut.
#include "commands.h"

#include "bookfile.h"
#include "codepage.h"
#include "exchange.h"
#include "failure.h"
#include "filenames.h"
#include "folderwalk.h"
#include "lineends.h"
#include "output.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <map>
#include <set>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

constexpr size_t kLongestText = 32766; // what the text box holds: "32 Kb"

struct Problem {
    int status; // kExitOverLimits for a limit of the organiser
    std::string text;
};

// How the text files of a folder are read.
enum class FileForm {
    Stored, // in the code page, as export wrote them
    Utf8,   // in UTF-8, as --utf8 or the index says
    Detect, // UTF-8 with or without a byte-order mark, UTF-16 with one, else the code page
};

// The UTF-8 form of UTF-16 text after its byte-order mark; false when it is
// not well-formed.
bool Utf16ToUtf8(std::string_view bytes, bool bigEndian, std::string* utf8)
{
    utf8->clear();
    auto unit = [&](size_t at) {
        unsigned char a = static_cast<unsigned char>(bytes[at]);
        unsigned char b = static_cast<unsigned char>(bytes[at + 1]);
        return static_cast<char32_t>(bigEndian ? a << 8 | b : b << 8 | a);
    };
    if (bytes.size() % 2)
        return false;
    for (size_t at = 0; at < bytes.size(); at += 2) {
        char32_t c = unit(at);
        if (c >= 0xDC00 && c < 0xE000)
            return false;
        if (c >= 0xD800 && c < 0xDC00) {
            if (at + 4 > bytes.size())
                return false;
            char32_t low = unit(at + 2);
            if (low < 0xDC00 || low >= 0xE000)
                return false;
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            at += 2;
        }
        AppendCharacter(*utf8, c);
    }
    return true;
}

// Why import does not read path, which leads outside the folder root that
// the user named (through a link); "" when it lies inside, or is not there
// for the reading to report.
std::string OutsideReason(const fs::path& path, const fs::path& root)
{
    fs::path final;
    std::error_code error;
    if (!FinalPath(path, &final))
        return fs::exists(path, error) ? "cannot be followed to where it leads, which may lie "
                                         "outside the folder imported; it is not read"
                                       : "";
    if (std::mismatch(root.begin(), root.end(), final.begin(), final.end()).first == root.end())
        return "";
    return "leads to " + final.u8string() + ", outside the folder imported (" + root.u8string() +
           "); it is not read";
}

// The book being built and what is wrong with the input so far.
struct Import {
    Book book;
    const CodePage* page = nullptr;
    bool strict = false; // a character the code page lacks is refused, not "?"
    std::vector<Problem> problems;
    std::vector<std::string> warnings;
    size_t skipped = 0;                            // files left out, each with a warning
    FileForm listedFiles = FileForm::Detect;       // the files an index lists
    FileForm otherFiles = FileForm::Detect;        // the files it does not
    std::map<FolderIdentity, std::string> entered; // each real folder is read once
    fs::path root; // the folder named, its links followed: nothing outside it is read

    void Report(int status, const std::string& place, const std::string& text)
    {
        problems.push_back({status, place + ": " + text});
    }
    void Warn(const std::string& place, const std::string& text)
    {
        warnings.push_back(place + ": warning: " + text);
    }

    // Whether path leads outside the folder named, reported then.
    bool LeadsOutside(const fs::path& path)
    {
        std::string reason = OutsideReason(path, root);
        if (!reason.empty())
            Report(kExitDamaged, path.u8string(), reason);
        return !reason.empty();
    }

    // Whether folder is to be read: false after a report when it cannot be,
    // when it is a folder read already (a link back up makes a loop), or
    // when it lies outside the folder named.
    bool Enter(const fs::path& folder)
    {
        if (LeadsOutside(folder))
            return false;
        FolderIdentity identity;
        if (!IdentifyFolder(folder, &identity)) {
            Report(kExitNotFound, folder.u8string(), "is not a folder that can be read");
            return false;
        }
        auto [first, added] = entered.emplace(identity, folder.u8string());
        if (!added)
            Report(kExitDamaged, folder.u8string(),
                   "leads to the folder " + first->second +
                       " again (a link makes a loop, or a second way in); each folder is read "
                       "once");
        return added;
    }

    // The code page's form of UTF-8 text, or "" after a report. With missing
    // set (and without --strict), a character the code page lacks becomes
    // "?" and is counted there.
    std::string Bytes(std::string_view utf8, const std::string& place, const char* what,
                      std::vector<char32_t>* missing = nullptr)
    {
        std::string text;
        size_t badAt;
        if (!page->FromUtf8Replacing(utf8, &text, strict ? nullptr : missing, &badAt)) {
            Report(kExitOverLimits, place,
                   std::string(what) + ": the character at byte " + std::to_string(badAt) +
                       " is not UTF-8 that code page " + std::to_string(page->Number()) +
                       " can hold");
            return "";
        }
        return text;
    }

    // One warning for a file's characters that became "?".
    void WarnMissing(const std::string& place, const std::vector<char32_t>& missing)
    {
        if (missing.empty())
            return;
        Warn(place, std::to_string(missing.size()) + " character(s) that code page " +
                        std::to_string(page->Number()) + " lacks became \"?\" (the first " +
                        CharacterName(missing[0]) + ")");
    }

    std::string_view KeepTitle(std::string title, const std::string& place)
    {
        if (title.find('\0') != std::string::npos)
            Report(kExitOverLimits, place, "the title holds a zero byte, which a book cannot");
        if (title.size() > kMaxTitleLength)
            Report(kExitOverLimits, place,
                   "the title has " + std::to_string(title.size()) +
                       " bytes; the organiser keeps at most " + std::to_string(kMaxTitleLength));
        return book.Keep(std::move(title));
    }

    // A title from JSON or an index, exactly as given.
    std::string_view Title(std::string_view utf8, const std::string& place)
    {
        return KeepTitle(Bytes(utf8, place, "the title"), place);
    }

    // A title from a file's name: characters the code page lacks become "?".
    std::string_view NameTitle(std::string_view utf8, const std::string& place)
    {
        std::vector<char32_t> missing;
        std::string title = Bytes(utf8, place, "the title", &missing);
        WarnMissing(place + " (its name)", missing);
        return KeepTitle(std::move(title), place);
    }

    std::string_view KeepText(std::string text, const std::string& place, const char* what)
    {
        if (text.find('\0') != std::string::npos) {
            Report(kExitOverLimits, place,
                   std::string(what) + " holds a zero byte, which a book cannot");
            text.clear();
        }
        if (text.size() > kLongestText)
            Report(kExitOverLimits, place,
                   std::string(what) + " has " + std::to_string(text.size()) +
                       " bytes; the organiser holds at most 32766 (32 Kb)");
        return book.Keep(std::move(text));
    }

    // A text from a JSON document, exactly as given.
    std::string_view JsonText(std::string_view utf8, const std::string& place, const char* what)
    {
        return KeepText(Bytes(utf8, place, what), place, what);
    }

    // A text file's bytes in the form given, with its line ends made CR LF
    // as the text box needs them.
    std::string_view FileText(std::string raw, FileForm form, const std::string& place,
                              const char* what, LineEnds target = LineEnds::CrLf)
    {
        std::string utf8;
        bool unicode = form == FileForm::Utf8;
        if (raw.compare(0, 3, "\xEF\xBB\xBF") == 0 && form != FileForm::Stored) {
            raw.erase(0, 3); // the byte-order mark some editors put first
            unicode = true;
        } else if (form == FileForm::Detect && raw.size() >= 2 &&
                   (raw.compare(0, 2, "\xFF\xFE") == 0 || raw.compare(0, 2, "\xFE\xFF") == 0)) {
            if (!Utf16ToUtf8(std::string_view(raw).substr(2), raw[0] == '\xFE', &utf8)) {
                Report(kExitDamaged, place, std::string(what) + " is not well-formed UTF-16");
                return "";
            }
            raw.swap(utf8);
            unicode = true;
        }
        std::string text;
        std::vector<char32_t> missing;
        size_t badAt;
        if (unicode) {
            text = Bytes(raw, place, what, &missing);
        } else if (form == FileForm::Detect &&
                   page->FromUtf8Replacing(raw, &text, &missing, &badAt)) {
            // UTF-8 without a mark: text in a code page is seldom well-formed UTF-8
            if (strict && !missing.empty()) {
                text = Bytes(raw, place, what); // reports the first one
                missing.clear();
            }
        } else {
            text = std::move(raw);
            missing.clear();
        }
        WarnMissing(place, missing);
        return KeepText(WithLineEnds(text, target), place, what);
    }

    uint32_t Add(uint32_t parent, int32_t kind, std::string_view title, std::string_view text,
                 size_t depth, const std::string& place)
    {
        if (depth == kDeepestEntryDepth + 1)
            Report(kExitOverLimits, place,
                   "lies deeper than the " + std::to_string(kDeepestEntryDepth) +
                       " levels the organiser allows");
        return book.Add(parent, kind, title, text);
    }

    // A text file's bytes, or "" after a report.
    std::string ReadText(const fs::path& file, const char* what)
    {
        std::string place = file.u8string();
        if (LeadsOutside(file))
            return "";
        std::error_code error;
        uintmax_t size = fs::file_size(file, error);
        if (error) {
            Report(kExitNotFound, place, "cannot be read: " + error.message());
            return "";
        }
        if (size > 4 * kLongestText) {
            Report(kExitOverLimits, place,
                   std::string(what) + " has " + std::to_string(size) +
                       " bytes; the organiser holds at most 32766 (32 Kb)");
            return "";
        }
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        if (!in) {
            Report(kExitNotFound, place, "cannot be read");
            return "";
        }
        return bytes.str();
    }
};

std::string WholeFile(const std::string& path)
{
    FileImage image = ReadWholeFile(path);
    return std::string(reinterpret_cast<const char*>(image.bytes.get()), image.size);
}

// The member key of object as a string: "" when it is missing and not
// required; otherwise a report when it is missing or no string.
std::string StringField(Import& import, const Json& object, const char* key, bool required,
                        const std::string& place)
{
    auto member = object.find(key);
    if (member == object.end() || !member->is_string()) {
        if (member != object.end() || required)
            import.Report(kExitDamaged, place, std::string("\"") + key + "\" must be a string");
        return "";
    }
    return member->get<std::string>();
}

// --- folders without an index, and what an index leaves out ------------------

bool IsDescriptionFile(const std::string& name)
{
    const std::string base = kDescriptionName;
    return name == base + ".md" || name == base + ".txt";
}

// The title a file name gives: the name without ".md" or ".txt".
std::string TitleOfFile(const std::string& name)
{
    for (const char* extension : {".md", ".txt"}) {
        size_t length = strlen(extension);
        if (name.size() > length && name.compare(name.size() - length, length, extension) == 0)
            return name.substr(0, name.size() - length);
    }
    return name;
}

// Adds the folders and files of folder that are not listed: folders as
// sections first, then files as notes, each in the order of their titles.
void AddUnlisted(Import& import, const fs::path& folder, uint32_t node, size_t depth,
                 const std::set<std::string>& listed, bool described)
{
    struct Found {
        bool section;
        std::string folded; // the title upper-cased, to sort by
        std::string name;
        fs::path path;
    };
    std::vector<Found> found;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        std::string name = EntryName(entry.path());
        if (name == kIndexName || listed.count(name))
            continue;
        if (name.empty() || name[0] == '.') {
            import.Warn(entry.path().u8string(), "skipped: its name begins with a dot");
            import.skipped++;
            continue;
        }
        bool section = entry.is_directory(error);
        if (!section && IsDescriptionFile(name)) {
            if (!described) {
                std::string place = entry.path().u8string();
                std::string raw = import.ReadText(entry.path(), "the description");
                import.book.SetText(node, import.FileText(std::move(raw), import.otherFiles, place,
                                                          "the description"));
                described = true;
            }
            continue;
        }
        // In the order of the titles they give, in the code page and folded.
        std::string folded;
        std::vector<char32_t> missing;
        size_t badAt;
        if (!import.page->FromUtf8Replacing(section ? name : TitleOfFile(name), &folded, &missing,
                                            &badAt))
            folded = section ? name : TitleOfFile(name);
        FoldText(folded.data(), import.page->Upper());
        found.push_back({section, folded, name, entry.path()});
    }
    if (error)
        import.Report(kExitNotFound, folder.u8string(), "cannot be read: " + error.message());
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.section != b.section ? a.section : a.folded < b.folded;
    });
    for (const Found& item : found) {
        std::string place = item.path.u8string();
        std::string_view title =
            import.NameTitle(item.section ? item.name : TitleOfFile(item.name), place);
        if (item.section) {
            uint32_t section = import.Add(node, kEntrySection, title, "", depth, place);
            if (import.Enter(item.path))
                AddUnlisted(import, item.path, section, depth + 1, {}, false);
        } else {
            std::string raw = import.ReadText(item.path, "the text");
            import.Add(node, kEntryNote, title,
                       import.FileText(std::move(raw), import.otherFiles, place, "the text"), depth,
                       place);
        }
    }
}

// --- the items of a JSON document or an index ----------------------------------

// One array of items being read, with the node they go under.
struct Level {
    const Json* items; // null: none
    size_t next;
    uint32_t node;
    size_t depth;                 // of the items
    fs::path folder;              // of the section (folder form only)
    std::set<std::string> listed; // its names the index accounts for
    bool described;               // its description came from the index
};

const Json* ItemsOf(Import& import, const Json& object, const std::string& place)
{
    auto items = object.find("items");
    if (items == object.end())
        return nullptr;
    if (!items->is_array()) {
        import.Report(kExitDamaged, place, "\"items\" must be an array");
        return nullptr;
    }
    return &*items;
}

// The name under key that an index entry gives for a file or folder, when it
// is a name inside the folder; else "" (and a report, unless the key is
// missing where it may be).
std::string ListedName(Import& import, const Json& object, const char* key, bool required,
                       const std::string& place)
{
    std::string name = StringField(import, object, key, required, place);
    if (IsNameInFolder(name) || (name.empty() && !object.contains(key)))
        return name;
    import.Report(kExitDamaged, place,
                  std::string("\"") + key + "\" is \"" + name +
                      "\", which is not a name inside its folder");
    return "";
}

// The text of a book or item: inline in a JSON document, else from the file
// the index names in its folder (which is then listed).
std::string_view TextOf(Import& import, const Json& object, bool inFolder, Level& level,
                        const fs::path& folder, bool note, const std::string& place)
{
    const char* what = note ? "the text" : "the description";
    if (!inFolder) {
        std::string text = StringField(import, object, note ? "text" : "description", false, place);
        return import.JsonText(text, place, what);
    }
    std::string file = ListedName(import, object, note ? "file" : "descriptionFile", note, place);
    if (file.empty() || folder.empty())
        return "";
    level.listed.insert(file);
    fs::path path = folder / fs::u8path(file);
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        import.Report(kExitNotFound, path.u8string(),
                      "is listed in " + std::string(kIndexName) + " but is not there");
        return "";
    }
    // A file whose line ends are as export wrote them gets the book's back.
    std::string raw = import.ReadText(path, what);
    std::string eol = StringField(import, object, note ? "eol" : "descriptionEol", false, place);
    std::string held =
        StringField(import, object, note ? "bookEol" : "descriptionBookEol", false, place);
    LineEnds target = LineEnds::CrLf;
    if (!eol.empty() && LineEndsOf(raw) == LineEndsNamed(eol))
        target = held.empty() ? LineEnds::None : LineEndsNamed(held);
    return import.FileText(std::move(raw), import.listedFiles, path.u8string(), what, target);
}

void ReadItems(Import& import, const Json& root, const fs::path* folder, const std::string& place)
{
    bool inFolder = folder != nullptr;
    Level top{ItemsOf(import, root, place), 0, 0, 0, inFolder ? *folder : fs::path(), {}, false};
    size_t number = 0; // of the item in the document, counted from 1
    std::string name = StringField(import, root, "name", true, place);
    // A folder without an index gives the book its own name.
    std::string_view title = root.contains(kFormatKey)
                                 ? import.Title(name, place + ": the book's name")
                                 : import.NameTitle(name, place + ": the book's name");
    top.listed.insert(kIndexName);
    std::string_view description = TextOf(import, root, inFolder, top, top.folder, false, place);
    top.described = inFolder && !description.empty();
    import.book.SetBook(title, description);
    std::vector<Level> open;
    open.push_back(std::move(top));
    while (!open.empty()) {
        Level& level = open.back();
        if (!level.items || level.next >= level.items->size()) {
            if (inFolder && !level.folder.empty())
                AddUnlisted(import, level.folder, level.node, level.depth, level.listed,
                            level.described);
            open.pop_back();
            continue;
        }
        const Json& item = (*level.items)[level.next];
        level.next++;
        std::string at = place + ": item " + std::to_string(++number);
        if (!item.is_object()) {
            import.Report(kExitDamaged, at, "must be an object");
            continue;
        }
        std::string kind = StringField(import, item, "kind", true, at);
        if (kind != "section" && kind != "note") {
            import.Report(kExitDamaged, at, "\"kind\" must be \"section\" or \"note\"");
            continue;
        }
        bool note = kind == "note";
        std::string titleText = StringField(import, item, "title", true, at);
        at += " \"" + titleText + "\"";
        std::string_view itemTitle = import.Title(titleText, at);
        if (note) {
            if (item.contains("items"))
                import.Report(kExitDamaged, at, "a note holds no items");
            std::string_view text = TextOf(import, item, inFolder, level, level.folder, true, at);
            import.Add(level.node, kEntryNote, itemTitle, text, level.depth, at);
            continue;
        }
        fs::path sectionFolder;
        if (inFolder) {
            std::string folderName = ListedName(import, item, "folder", true, at);
            level.listed.insert(folderName);
            if (!folderName.empty() && !level.folder.empty() &&
                import.Enter(level.folder / fs::u8path(folderName)))
                sectionFolder = level.folder / fs::u8path(folderName);
        }
        Level inner{ItemsOf(import, item, at), 0, 0, level.depth + 1, sectionFolder, {}, false};
        std::string_view text = TextOf(import, item, inFolder, inner, sectionFolder, false, at);
        inner.described = inFolder && !text.empty();
        inner.node = import.Add(level.node, kEntrySection, itemTitle, text, level.depth, at);
        open.push_back(std::move(inner)); // level is not used after this
    }
}

Json ParseJson(const std::string& text, const std::string& path)
{
    try {
        Json json = Json::parse(text);
        if (!json.is_object() || !json.contains(kFormatKey))
            Fail(kExitDamaged, path, "is not a document qybook exported");
        if (json[kFormatKey] != 1)
            Fail(kExitDamaged, path, "was written by another version of qybook");
        return json;
    } catch (const Json::exception& error) {
        Fail(kExitDamaged, path, std::string("is not well-formed JSON: ") + error.what());
    }
}

// The code page of the new book: what --code-page gives, which must be the
// one the document names when it names one; else the document's; else the
// default.
int CodePageFor(const Json* json, const CommonOptions& common, const std::string& path)
{
    int named = 0;
    auto codePage = json ? json->find("codePage") : Json::const_iterator();
    if (json && codePage != json->end()) {
        named = codePage->is_string() ? CodePage::NumberOfName(codePage->get<std::string>()) : 0;
        if (named == 0)
            Fail(kExitDamaged, path,
                 "is for the code page " + codePage->dump() +
                     ", which qybook does not know (windows-932, windows-936, windows-949, "
                     "windows-950, windows-1250 to windows-1258)");
        if (common.codePage != 0 && common.codePage != named)
            Fail(kExitUsage, path,
                 "is for code page " + std::to_string(named) + ", not the " +
                     std::to_string(common.codePage) + " --code-page gives");
    }
    return common.codePage ? common.codePage : named ? named : DefaultCodePage();
}

std::string StandardInput()
{
    std::ostringstream bytes;
    bytes << std::cin.rdbuf();
    return bytes.str();
}

} // namespace

int RunImport(const ImportOptions& options, const CommonOptions& common)
{
    RefuseExisting(options.to, options.force);
    if (options.from == "-" && common.passwordStdin)
        Fail(kExitUsage, "-",
             "the JSON document and the password cannot both come from standard input");
    Import import;
    import.strict = options.strict;
    std::error_code error;
    fs::path from(options.from);
    bool folder = options.from != "-" && fs::is_directory(from, error);
    fs::path index = from / kIndexName;
    if (folder && FinalPath(from, &import.root)) {
        std::string outside = OutsideReason(index, import.root);
        if (!outside.empty())
            Fail(kExitDamaged, index.u8string(), outside);
    }
    std::optional<Json> json;
    std::string shown = folder ? index.u8string() : options.from;
    if (options.from == "-")
        json = ParseJson(StandardInput(), "standard input");
    else if (!folder || fs::exists(index, error))
        json = ParseJson(WholeFile(shown), shown);
    CodePage page(CodePageFor(json ? &*json : nullptr, common, shown));
    import.page = &page;
    if (folder) {
        import.Enter(from);
        FileForm given = common.utf8 ? FileForm::Utf8 : FileForm::Detect;
        import.otherFiles = given;
        if (json) {
            auto encoding = json->find("textEncoding");
            bool utf8 = encoding != json->end() && *encoding == kUtf8Name;
            import.listedFiles = utf8 ? FileForm::Utf8 : common.utf8 ? given : FileForm::Stored;
            ReadItems(import, *json, &from, shown);
        } else {
            // The book takes the folder's name.
            fs::path name =
                from.filename().empty() ? from.parent_path().filename() : from.filename();
            Json none = {{"name", name.u8string()}};
            ReadItems(import, none, &from, from.u8string());
        }
    } else {
        ReadItems(import, *json, nullptr, shown);
    }
    for (const std::string& warning : import.warnings)
        fprintf(stderr, "qybook: %s\n", warning.c_str());
    if (import.skipped)
        fprintf(stderr, "qybook: %s: %zu file(s) skipped\n", options.from.c_str(), import.skipped);
    if (!import.problems.empty()) {
        // The first problem that is not a limit decides, as a failure that
        // ends at once would have.
        int status = kExitOverLimits;
        for (const Problem& problem : import.problems) {
            fprintf(stderr, "qybook: %s\n", problem.text.c_str());
            if (status == kExitOverLimits)
                status = problem.status;
        }
        Fail(status, options.from,
             std::to_string(import.problems.size()) + " problem(s) above; no book written");
    }
    PasswordSource passwords(common.passwordStdin, page);
    PasswordKey key = passwords.NewKey(options.to);
    WriteBookSafely(options.to, import.book, key, options.force);
    WipeKeyBytes(&key, sizeof key);
    return kExitOk;
}
