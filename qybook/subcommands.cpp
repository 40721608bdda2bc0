// The nearest subcommand to a mistyped one, by the optimal string alignment
// distance.
#include "subcommands.h"

#include <algorithm>

namespace {

size_t Distance(const std::string& a, const std::string& b)
{
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); i++)
        d[i][0] = i;
    for (size_t j = 0; j <= b.size(); j++)
        d[0][j] = j;
    for (size_t i = 1; i <= a.size(); i++) {
        for (size_t j = 1; j <= b.size(); j++) {
            size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

} // namespace

std::string NearestName(const std::string& given, const std::vector<std::string>& names)
{
    std::string nearest;
    size_t best = 0;
    for (const std::string& name : names) {
        size_t distance = Distance(given, name);
        if (nearest.empty() || distance < best) {
            nearest = name;
            best = distance;
        }
    }
    // Near enough: at most a third of the name's letters wrong, and one at least right.
    return !nearest.empty() && best * 3 <= std::max(given.size(), nearest.size()) + 2 &&
                   best < given.size()
               ? nearest
               : "";
}
