// Help for a mistyped subcommand.
#pragma once

#include <string>
#include <vector>

// The name nearest to given by edits (insert, delete, change or swap two
// neighbours), if it is near enough to be what was meant; else "".
std::string NearestName(const std::string& given, const std::vector<std::string>& names);
