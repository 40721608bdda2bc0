// What a walk through folders needs of the system beyond the standard
// library, so that it enters each real folder once and takes names as they
// are: one file for POSIX, one for Windows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// The device or volume, and the file's number on it.
using FolderIdentity = std::pair<uint64_t, uint64_t>;

// The identity of the folder path leads to; false when it cannot be had.
bool IdentifyFolder(const std::filesystem::path& path, FolderIdentity* identity);

// The path of the file or folder path leads to, with every link followed,
// in one form for all paths; false when it cannot be had (nothing there).
bool FinalPath(const std::filesystem::path& path, std::filesystem::path* final);

// The name of a folder's entry as the file system holds it: UTF-8 on
// Windows, the bytes on POSIX, and under Wine the Unix name's own bytes too,
// which Wine's listing changes when they are not UTF-8 in the locale (all
// but ASCII under LC_ALL=C), so that a name is judged as natively.
std::string EntryName(const std::filesystem::path& entry);
