// Which earlier versions a book keeps: all of the last day, one a day for
// the 30 days before, one a week before that, and all within a size cap.
#include "books/versionstore.h"

#include <map>

namespace {

constexpr uint64_t kWeek = 7 * kFileTimeDay;
constexpr uint64_t kDailyDays = 30;
constexpr uint64_t kGigabyte = 1024ull * 1024 * 1024;

// When the state was saved, or else when it was kept.
uint64_t TimeOf(const VersionInfo& info)
{
    return info.savedTime ? info.savedTime : info.keptTime;
}

// The span a version older than a day falls in: one per day up to 31 days
// back, then one per week. The newest version of each span stays.
uint64_t SpanOf(uint64_t age)
{
    uint64_t days = age / kFileTimeDay;
    if (days <= kDailyDays)
        return days;
    return kDailyDays + 1 + (age - (kDailyDays + 1) * kFileTimeDay) / kWeek;
}

} // namespace

uint64_t DefaultVersionCap(uint64_t bookSize)
{
    uint64_t tenTimes = bookSize * 10;
    return tenTimes < kGigabyte ? tenTimes : kGigabyte;
}

std::vector<bool> ChooseVersionsToKeep(const std::vector<RetentionCandidate>& versions,
                                       const std::vector<uint64_t>& objectBytes, uint64_t now,
                                       const RetentionRule& rule)
{
    size_t count = versions.size();
    std::vector<bool> keep(count, true);
    if (count == 0)
        return keep;
    // The newest of each span stays, and the newest version whatever its
    // time says.
    std::map<uint64_t, size_t> spans;
    size_t newest = count - 1;
    for (size_t i = count; i-- > 0;) {
        uint64_t time = TimeOf(versions[i].info);
        uint64_t age = now > time ? now - time : 0;
        if (age < kFileTimeDay)
            continue;
        auto [found, first] = spans.emplace(SpanOf(age), i);
        if (first)
            continue;
        size_t other = found->second;
        bool otherStays = other == newest || TimeOf(versions[other].info) >= time;
        keep[otherStays ? i : other] = false;
        if (!otherStays)
            found->second = i;
    }
    // Then the cap: the oldest go while the kept ones take more.
    std::vector<uint32_t> users(objectBytes.size(), 0);
    uint64_t total = 0;
    for (size_t i = 0; i < count; i++) {
        if (!keep[i])
            continue;
        total += versions[i].manifestBytes;
        for (uint32_t object : versions[i].objects) {
            if (users[object]++ == 0)
                total += objectBytes[object];
        }
    }
    for (size_t i = 0; i + 1 < count && total > rule.capBytes; i++) {
        if (!keep[i])
            continue;
        keep[i] = false;
        total -= versions[i].manifestBytes;
        for (uint32_t object : versions[i].objects) {
            if (--users[object] == 0)
                total -= objectBytes[object];
        }
    }
    return keep;
}
