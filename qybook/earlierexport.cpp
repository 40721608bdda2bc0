// Reading an earlier export's index and removing exactly what it lists.
#include "earlierexport.h"

#include "exchange.h"
#include "failure.h"
#include "filenames.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// The message holds only while nothing has been removed, so this is for the reading stage alone,
// which ends before RemoveEarlierExport starts.
[[noreturn]] void Refuse(const std::string& shown, const std::string& reason)
{
    Fail(kExitCannotWrite, shown, reason + "; nothing in the folder was changed");
}

// The name an index entry gives under key, checked; "" when it gives none.
std::string ListedName(const Json& object, const char* key, const std::string& shown)
{
    auto member = object.find(key);
    if (member == object.end())
        return "";
    if (!member->is_string())
        Refuse(shown, std::string("its ") + kIndexName + " was not written by qybook");
    std::string name = member->get<std::string>();
    // Removal later deletes what these names lead to, so each is checked before it becomes part of
    // a path.
    if (!IsNameInFolder(name))
        Refuse(shown, std::string("its ") + kIndexName + " names \"" + name +
                          "\", which is not a name inside its folder");
    return name;
}

// A real folder, not a link to one.
bool IsOwnFolder(const fs::path& path)
{
    // symlink_status looks at the link itself rather than its target; a missing path or an error
    // gives another type and so false.
    std::error_code error;
    return fs::symlink_status(path, error).type() == fs::file_type::directory;
}

} // namespace

EarlierExport ReadEarlierExport(const fs::path& folder, const std::string& shown)
{
    std::ifstream in(folder / kIndexName, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // With exceptions off, malformed or empty input gives a discarded value, which is no object
    // and is refused below.
    Json index = Json::parse(bytes.str(), nullptr, false);
    auto format = index.is_object() ? index.find("format") : index.end();
    // The "format" key tells a folder's index from a single JSON export, which carries the same
    // version key but no "format".
    if (!in || !index.is_object() || index.value(kFormatKey, Json()) != 1 ||
        format == index.end() || !format->is_string())
        Refuse(shown, std::string("holds a ") + kIndexName + " that qybook did not write");

    EarlierExport earlier;
    // For "out/" this gives "out", the form parent_path() returns for the entries below it;
    // RemoveEarlierExport compares the two.
    earlier.folder = (folder / kIndexName).parent_path(); // without a trailing separator
    struct Open {
        const Json* object;
        fs::path below; // the folder of the object, relative
    };
    // A stack in place of recursion, so a deep tree costs no call stack. The pointers stay valid
    // because index is not changed while the loop runs.
    std::vector<Open> open{{&index, fs::path()}};
    while (!open.empty()) {
        // A copy, because the pop and the later pushes would invalidate a reference into the
        // vector.
        Open at = open.back();
        open.pop_back();
        std::string description = ListedName(*at.object, "descriptionFile", shown);
        if (!description.empty())
            earlier.files.push_back(at.below / fs::u8path(description));
        auto items = at.object->find("items");
        if (items == at.object->end())
            continue;
        if (!items->is_array())
            Refuse(shown, std::string("its ") + kIndexName + " was not written by qybook");
        for (const Json& item : *items) {
            if (!item.is_object())
                Refuse(shown, std::string("its ") + kIndexName + " was not written by qybook");
            std::string file = ListedName(item, "file", shown);
            if (!file.empty())
                earlier.files.push_back(at.below / fs::u8path(file));
            std::string section = ListedName(item, "folder", shown);
            if (!section.empty()) {
                earlier.folders.push_back(at.below / fs::u8path(section));
                open.push_back({&item, earlier.folders.back()});
            }
        }
    }
    // Removing goes by these lists, so the folders come in order of depth.
    std::stable_sort(
        earlier.folders.begin(), earlier.folders.end(), [](const fs::path& a, const fs::path& b) {
            // Counts path components: "a" has 1 and "a/b" has 2, so "a" comes first.
            return std::distance(a.begin(), a.end()) < std::distance(b.begin(), b.end());
        });
    for (fs::path& path : earlier.files)
        path = folder / path;
    for (fs::path& path : earlier.folders)
        path = folder / path;
    return earlier;
}

EarlierRemains RemoveEarlierExport(const EarlierExport& earlier)
{
    EarlierRemains remains;
    // A file counts only where every folder above it, up to the export's
    // own, is a real folder: a link put in place of one is not followed.
    std::set<fs::path> entered{earlier.folder};
    // Relies on parents coming first. If "out/a" is now a link it is not entered, so "out/a/b"
    // fails the parent test as well, and the files listed under both are left alone.
    for (const fs::path& folder : earlier.folders) {
        if (entered.count(folder.parent_path()) && IsOwnFolder(folder))
            entered.insert(folder);
    }
    std::error_code error;
    for (const fs::path& file : earlier.files) {
        // A listed file that is now a link counts too, and removing it takes the link, not its
        // target. One already gone has neither type and is skipped.
        fs::file_status status = fs::symlink_status(file, error);
        if (!entered.count(file.parent_path()) ||
            (status.type() != fs::file_type::regular && status.type() != fs::file_type::symlink))
            continue;
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        // Must be noted before the removal; the export looks it up by the same full path when it
        // writes the new file.
        remains.lineEnds[file] = LineEndsOf(bytes.str());
        // Windows does not remove a file that is still open here.
        in.close();
        if (!fs::remove(file, error))
            Fail(kExitCannotWrite, file.u8string(),
                 "cannot be removed to replace the earlier export: " + error.message());
    }
    // Deepest first: "a/b" goes before "a", which may be empty only after that.
    for (auto folder = earlier.folders.rbegin(); folder != earlier.folders.rend(); ++folder) {
        if (!entered.count(*folder))
            continue; // not a real folder, or not inside one
        // is_empty answers false on an error, so a folder that cannot be read is kept. A kept
        // folder leaves its parent not empty, so the parent is kept and recorded too.
        if (!fs::is_empty(*folder, error) || !fs::remove(*folder, error))
            remains.keptFolders.insert(*folder);
    }
    return remains;
}
