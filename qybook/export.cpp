// export: the book as one JSON document, or as a folder of text files (a
// folder per section, a file per note, each description in a file
// "_description" of its folder) with qybook-index.json, which keeps the
// titles, the kinds and the order of the tree. Both say the code page.
#include "commands.h"

#include "bookfile.h"
#include "codepage.h"
#include "earlierexport.h"
#include "itempath.h"
#include "exchange.h"
#include "failure.h"
#include "filenames.h"
#include "jsonout.h"
#include "lineends.h"
#include "output.h"
#include "show.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <vector>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// What a JSON document or an index says about one node beyond its kind and
// title, and what ends it.
using NodeFields = std::function<void(std::string& out, uint32_t node, size_t depth)>;

// Takes what is written so far, and empties it.
using JsonSink = std::function<void(std::string& written)>;

// The tree as JSON, each section holding its "items", written as the walk
// goes without recursion and handed to sink a megabyte at a time. header
// adds the document's own fields.
void WriteTreeJson(const Book& book, const JsonStrings& strings, const std::string& header,
                   const NodeFields& fields, const JsonSink& sink)
{
    constexpr size_t kHandOver = size_t(1) << 20;
    std::string out = "{";
    AppendJsonKey(out, kFormatKey);
    out += "1,";
    AppendJsonKey(out, "codePage");
    strings.Append(out, strings.Page().Name());
    out += "," + header;
    AppendJsonKey(out, "name");
    strings.Append(out, book.Name());
    fields(out, 0, 0);
    out += ",";
    AppendJsonKey(out, "items");
    out += "[";
    size_t open = 0; // sections whose items are not closed yet
    bool first = true;
    VisitSubtree(book, 0, [&](uint32_t node, size_t depth) {
        if (depth == 0)
            return;
        for (; open >= depth; open--) {
            out += "]}";
            first = false;
        }
        if (!first)
            out += ",\n";
        first = false;
        out += "{";
        AppendJsonKey(out, "kind");
        strings.Append(out, KindName(book[node].kind));
        out += ",";
        AppendJsonKey(out, "title");
        strings.Append(out, book[node].title);
        fields(out, node, depth);
        if (book[node].kind == kEntrySection) {
            out += ",";
            AppendJsonKey(out, "items");
            out += "[";
            open = depth;
            first = true;
        } else {
            out += "}";
        }
        if (out.size() >= kHandOver)
            sink(out);
    });
    for (; open > 0; open--)
        out += "]}";
    out += "]}\n";
    sink(out);
}

void ExportJson(const Book& book, bool password, const ExportOptions& options,
                const JsonStrings& strings)
{
    std::string header;
    AppendJsonKey(header, "password");
    header += password ? "true," : "false,";
    NodeFields text = [&](std::string& out, uint32_t node, size_t) {
        out += ",";
        AppendJsonKey(out, node == 0 || book[node].kind == kEntrySection ? "description" : "text");
        strings.Append(out, book[node].text);
    };
    if (options.to == "-") {
        WriteTreeJson(book, strings, header, text, [](std::string& written) {
            WriteOut(written);
            written.clear();
        });
        return;
    }
    SafeFile file(options.to, options.force);
    WriteTreeJson(book, strings, header, text, [&](std::string& written) {
        file.Write(written);
        written.clear();
    });
    file.Commit();
}

// What this export has written so far, taken away again when it fails, and
// the names in the folders it writes to that are not its own.
struct FolderExport {
    const CodePage& page;
    std::vector<fs::path> written; // files and folders made, in order
    EarlierRemains earlier;        // the folders of the earlier export holding the user's things
    bool made = false;             // the folder itself is new

    // Reserves in names what folder holds already; an earlier export's
    // folder that stays may be taken again by a section.
    void ReserveWhatIsThere(const fs::path& folder, FolderNames& names) const
    {
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
            std::string name;
            size_t badAt;
            if (!page.FromUtf8(entry.path().filename().u8string(), &name, &badAt))
                continue; // no title's name can be this one
            if (earlier.keptFolders.count(entry.path()))
                names.Offer(name);
            else
                names.Reserve(name);
        }
    }

    void Undo(const fs::path& folder) const
    {
        std::error_code error;
        for (auto path = written.rbegin(); path != written.rend(); ++path)
            fs::remove(*path, error); // a folder goes only when empty again
        if (made)
            fs::remove(folder, error);
    }
};

// The folder must be new or empty but for names beginning with a dot, so
// that nothing else mixes in; with replace it may hold an earlier export,
// and then only what that export's index lists goes.
void PrepareFolder(const fs::path& folder, const std::string& shown, bool replace,
                   FolderExport& state)
{
    std::error_code error;
    if (!fs::exists(folder, error)) {
        if (!fs::create_directories(folder, error))
            Fail(kExitCannotWrite, shown, "cannot make the folder: " + error.message());
        state.made = true;
        return;
    }
    if (!fs::is_directory(folder, error))
        Fail(kExitCannotWrite, shown, "is a file; export into a new or empty folder");
    if (fs::exists(folder / kIndexName, error)) {
        EarlierExport earlier = ReadEarlierExport(folder, shown);
        if (!replace)
            Fail(kExitCannotWrite, shown, "holds an earlier export; --force replaces it");
        state.earlier = RemoveEarlierExport(earlier);
        return;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().filename().u8string()[0] != '.')
            Fail(kExitCannotWrite, shown, "is not empty; export into a new or empty folder");
    }
}

void WriteBytes(const fs::path& file, std::string_view bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        Fail(kExitCannotWrite, file.u8string(), "cannot be written");
}

void ExportFolder(const Book& book, const ExportOptions& options, bool utf8,
                  const JsonStrings& strings, FolderExport& state)
{
    const CodePage& page = state.page;
    const LineEnds chosen = LineEndsNamed(options.eol);
    const std::string extension = "." + options.format;
    const std::string description = kDescriptionName + extension;
    std::vector<fs::path> folders(1, fs::path(options.to)); // of the sections on the path
    std::vector<FolderNames> names(1, FolderNames(page));
    names[0].Reserve(kIndexName);
    names[0].Reserve(description);
    state.ReserveWhatIsThere(folders[0], names[0]);
    std::string header;
    AppendJsonKey(header, "format");
    strings.Append(header, options.format);
    header += ",";
    AppendJsonKey(header, "textEncoding");
    strings.Append(header, utf8 ? kUtf8Name : page.Name());
    header += ",";
    std::string index;
    // Each file in the form --eol chooses, else in that of the file it
    // replaces, else as the book holds it. The index says which ("eol"), and
    // what the book held when that differs ("bookEol"), so that import can
    // give a file the book's form back while its form is unchanged.
    auto write = [&](std::string& out, const fs::path& file, std::string_view text,
                     const char* eolKey, const char* bookEolKey) {
        LineEnds form = chosen;
        auto earlier = state.earlier.lineEnds.find(file);
        if (form == LineEnds::None && earlier != state.earlier.lineEnds.end() &&
            (earlier->second == LineEnds::Lf || earlier->second == LineEnds::CrLf))
            form = earlier->second;
        std::string bytes = WithLineEnds(text, form);
        state.written.push_back(file);
        WriteBytes(file, utf8 ? page.ToUtf8(bytes) : bytes);
        LineEnds written = LineEndsOf(bytes);
        LineEnds held = LineEndsOf(text);
        if (written != LineEnds::None) {
            out += ",";
            AppendJsonKey(out, eolKey);
            strings.Append(out, LineEndsName(written));
        }
        if (written != held) {
            out += ",";
            AppendJsonKey(out, bookEolKey);
            strings.Append(out, LineEndsName(held));
        }
    };
    NodeFields files = [&](std::string& out, uint32_t node, size_t depth) {
        const BookNode& item = book[node];
        if (item.kind == kEntryNote) {
            std::string file = names[depth - 1].Take(item.title, extension);
            out += ",";
            AppendJsonKey(out, "file");
            strings.Append(out, file);
            write(out, folders[depth - 1] / fs::u8path(page.ToUtf8(file)), item.text, "eol",
                  "bookEol");
            return;
        }
        if (node != 0) {
            bool again = false;
            std::string folder = names[depth - 1].Take(item.title, "", &again);
            folders.resize(depth);
            names.erase(names.begin() + static_cast<std::ptrdiff_t>(depth), names.end());
            folders.push_back(folders[depth - 1] / fs::u8path(page.ToUtf8(folder)));
            names.emplace_back(page).Reserve(description);
            std::error_code error;
            if (again) {
                state.ReserveWhatIsThere(folders[depth], names[depth]);
            } else if (fs::create_directory(folders[depth], error)) {
                state.written.push_back(folders[depth]);
            } else {
                Fail(kExitCannotWrite, folders[depth].u8string(),
                     error ? error.message() : "is there already");
            }
            out += ",";
            AppendJsonKey(out, "folder");
            strings.Append(out, folder);
        }
        if (!item.text.empty()) {
            out += ",";
            AppendJsonKey(out, "descriptionFile");
            strings.Append(out, description);
            write(out, folders[depth] / description, item.text, "descriptionEol",
                  "descriptionBookEol");
        }
    };
    // The index is small: it is kept whole and written last, over the
    // earlier one.
    WriteTreeJson(book, strings, header, files, [&](std::string& written) {
        index += written;
        written.clear();
    });
    WriteBytes(folders[0] / kIndexName, index);
}

// The txt form on standard output: each item with a text, in the tree's
// order, as its place and title on a line of its own, the text, and an
// empty line; in the output's form (show.h).
void WriteTextsOut(const Book& book, const ExportOptions& options, const CommonOptions& common,
                   const CodePage& page)
{
    Shown shown(page, common);
    const LineEnds chosen = LineEndsNamed(options.eol);
    std::string out;
    VisitSubtree(book, 0, [&](uint32_t node, size_t) {
        if (book[node].text.empty())
            return;
        std::string item;
        shown.AppendTitle(item, Location(book, node) + std::string(ShownTitle(book[node].title)));
        item += "\r\n";
        shown.AppendText(item, book[node].text);
        item += "\r\n\r\n";
        out += WithLineEnds(item, chosen);
        WriteOutWhenFull(out);
    });
    WriteOut(out);
}

} // namespace

int RunExport(const ExportOptions& options, const CommonOptions& common)
{
    if (options.to == "-" && options.format == "md")
        Fail(kExitUsage, "-",
             "a folder export cannot go to standard output; give --format json or txt");
    CodePage page = CodePageOf(common);
    JsonStrings strings(page);
    PasswordSource passwords(common.passwordStdin, page);
    OpenedBook opened = OpenBook(options.book, passwords);
    bool password = !KeyIsBlank(opened.key);
    WipeKeyBytes(&opened.key, sizeof opened.key);
    if (options.format == "json") {
        ExportJson(opened.book, password, options, strings);
        return kExitOk;
    }
    if (options.to == "-") {
        WriteTextsOut(opened.book, options, common, page);
        return kExitOk;
    }
    fs::path folder(options.to);
    FolderExport state{page, {}, {}, false};
    PrepareFolder(folder, options.to, options.force, state);
    try {
        ExportFolder(opened.book, options, common.utf8, strings, state);
    } catch (const Failure&) {
        state.Undo(folder); // what this export wrote, and nothing else
        throw;
    }
    return kExitOk;
}
