// export: the book as one JSON document, or as a folder of text files (a
// folder per section, a file per note, each description in a file
// "_description" of its folder) with qybook-index.json, which keeps the
// titles, the kinds and the order of the tree. Both say the code page.
#include "commands.h"

#include "bookfile.h"
#include "codepage.h"
#include "earlierexport.h"
#include "exchange.h"
#include "failure.h"
#include "filenames.h"
#include "jsonout.h"
#include "output.h"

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
void WriteTreeJson(const Book& book, const std::string& header, const NodeFields& fields,
                   const JsonSink& sink)
{
    constexpr size_t kHandOver = size_t(1) << 20;
    std::string out = "{";
    AppendJsonKey(out, kFormatKey);
    out += "1,";
    AppendJsonKey(out, "codePage");
    AppendJsonString(out, kCodePageName);
    out += "," + header;
    AppendJsonKey(out, "name");
    AppendJsonString(out, book.Name());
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
        AppendJsonString(out, KindName(book[node].kind));
        out += ",";
        AppendJsonKey(out, "title");
        AppendJsonString(out, book[node].title);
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

void ExportJson(const Book& book, bool password, const ExportOptions& options)
{
    std::string header;
    AppendJsonKey(header, "password");
    header += password ? "true," : "false,";
    NodeFields text = [&](std::string& out, uint32_t node, size_t) {
        out += ",";
        AppendJsonKey(out, node == 0 || book[node].kind == kEntrySection ? "description" : "text");
        AppendJsonString(out, book[node].text);
    };
    if (options.to == "-") {
        WriteTreeJson(book, header, text, [](std::string& written) {
            WriteOut(written);
            written.clear();
        });
        return;
    }
    SafeFile file(options.to, options.force);
    WriteTreeJson(book, header, text, [&](std::string& written) {
        file.Write(written);
        written.clear();
    });
    file.Commit();
}

// What this export has written so far, taken away again when it fails, and
// the names in the folders it writes to that are not its own.
struct FolderExport {
    std::vector<fs::path> written;  // files and folders made, in order
    std::set<fs::path> keptFolders; // of the earlier export, holding the user's things
    bool made = false;              // the folder itself is new

    // Reserves in names what folder holds already; an earlier export's
    // folder that stays may be taken again by a section.
    void ReserveWhatIsThere(const fs::path& folder, FolderNames& names) const
    {
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
            std::string name;
            size_t badAt;
            if (!FromUtf8(entry.path().filename().u8string(), &name, &badAt))
                continue; // no title's name can be this one
            if (keptFolders.count(entry.path()))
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
        state.keptFolders = RemoveEarlierExport(earlier);
        return;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().filename().u8string()[0] != '.')
            Fail(kExitCannotWrite, shown, "is not empty; export into a new or empty folder");
    }
}

void WriteText(const fs::path& file, std::string_view text, bool utf8)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (utf8)
        out << ToUtf8(text);
    else
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out)
        Fail(kExitCannotWrite, file.u8string(), "cannot be written");
}

void ExportFolder(const Book& book, const ExportOptions& options, bool utf8, FolderExport& state)
{
    const std::string extension = "." + options.format;
    const std::string description = kDescriptionName + extension;
    std::vector<fs::path> folders(1, fs::path(options.to)); // of the sections on the path
    std::vector<FolderNames> names(1);
    names[0].Reserve(kIndexName);
    names[0].Reserve(description);
    state.ReserveWhatIsThere(folders[0], names[0]);
    std::string header;
    AppendJsonKey(header, "format");
    AppendJsonString(header, options.format);
    header += ",";
    AppendJsonKey(header, "textEncoding");
    AppendJsonString(header, utf8 ? kUtf8Name : kCodePageName);
    header += ",";
    std::string index;
    auto write = [&](const fs::path& file, std::string_view text) {
        state.written.push_back(file);
        WriteText(file, text, utf8);
    };
    NodeFields files = [&](std::string& out, uint32_t node, size_t depth) {
        const BookNode& item = book[node];
        if (item.kind == kEntryNote) {
            std::string file = names[depth - 1].Take(item.title, extension);
            write(folders[depth - 1] / fs::u8path(ToUtf8(file)), item.text);
            out += ",";
            AppendJsonKey(out, "file");
            AppendJsonString(out, file);
            return;
        }
        if (node != 0) {
            bool again = false;
            std::string folder = names[depth - 1].Take(item.title, "", &again);
            folders.resize(depth);
            names.resize(depth);
            folders.push_back(folders[depth - 1] / fs::u8path(ToUtf8(folder)));
            names.emplace_back().Reserve(description);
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
            AppendJsonString(out, folder);
        }
        if (!item.text.empty()) {
            write(folders[depth] / description, item.text);
            out += ",";
            AppendJsonKey(out, "descriptionFile");
            AppendJsonString(out, description);
        }
    };
    // The index is small: it is kept whole and written last, over the
    // earlier one.
    WriteTreeJson(book, header, files, [&](std::string& written) {
        index += written;
        written.clear();
    });
    WriteText(folders[0] / kIndexName, index, false);
}

} // namespace

int RunExport(const ExportOptions& options, const CommonOptions& common)
{
    PasswordSource passwords(common.passwordStdin);
    OpenedBook opened = OpenBook(options.book, passwords);
    bool password = !KeyIsBlank(opened.key);
    WipeKeyBytes(&opened.key, sizeof opened.key);
    if (options.format == "json") {
        ExportJson(opened.book, password, options);
        return kExitOk;
    }
    fs::path folder(options.to);
    FolderExport state;
    PrepareFolder(folder, options.to, options.force, state);
    try {
        ExportFolder(opened.book, options, common.utf8, state);
    } catch (const Failure&) {
        state.Undo(folder); // what this export wrote, and nothing else
        throw;
    }
    return kExitOk;
}
