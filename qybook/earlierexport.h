// What an earlier export left in a folder, as its own index lists it: the
// only things export --force may remove there.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

struct EarlierExport {
    std::filesystem::path folder; // the export's own
    // Below the folder, each folder before what it holds; the index itself
    // is not among them.
    std::vector<std::filesystem::path> files;
    std::vector<std::filesystem::path> folders;
};

// The files and folders folder's qybook-index.json lists. Fails with
// kExitCannotWrite, nothing changed, when the index is not one qybook wrote
// for a folder or names anything outside its folder.
EarlierExport ReadEarlierExport(const std::filesystem::path& folder, const std::string& shown);

// Removes the listed files that are still files, then each listed folder
// that is empty then; a folder that became a link is not entered. Returns
// the folders that stay because they hold something else (the user's).
// Fails with kExitCannotWrite when something listed cannot be removed.
std::set<std::filesystem::path> RemoveEarlierExport(const EarlierExport& earlier);
