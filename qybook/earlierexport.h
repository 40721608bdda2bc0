// What an earlier export left in a folder, as its own index lists it: the
// only things export --force may remove there.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "lineends.h"

#include <map>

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

// What stays of an earlier export once it is removed.
struct EarlierRemains {
    // The folders that hold something else (the user's).
    std::set<std::filesystem::path> keptFolders;
    // The line ends each removed file had, for the file that takes its place.
    std::map<std::filesystem::path, LineEnds> lineEnds;
};

// Removes the listed files that are still files, then each listed folder
// that is empty then; a folder that became a link is not entered. Fails
// with kExitCannotWrite when something listed cannot be removed.
EarlierRemains RemoveEarlierExport(const EarlierExport& earlier);
