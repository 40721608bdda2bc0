// The salvage of a damaged book. A sound book is read as the loader reads it.
// Otherwise the body is unscrambled as far as it goes, and its entries are
// read one after another as the organiser lays them down, each where the one
// before ends. An entry that does not fit ends that run; reading goes on at
// the next offset an intact entry points to, or at the first place after
// the damage where an entry fits whose links point only to intact entries,
// to 0 or into the damage. Parents come from the links that point to an
// entry, else from its previous sibling or its parent offset (which the
// organiser writes but never reads).
#include "recover.h"

#include "bookfile.h"
#include "itempath.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <unordered_map>

namespace {

constexpr size_t kLongestReportList = 20; // of regions, suspects and cut texts
constexpr int kTraceableValues = 16;      // byte values changed, at most, to look for

struct Found {
    uint32_t at, end;
    FileNodeEntry fields;
    std::string_view title, text;
    uint32_t node = 0; // in the new book
};

// The zero byte that ends the string at from, or 0 when none comes before end.
uint32_t StringEnd(const uint8_t* plain, uint32_t from, uint32_t end)
{
    const void* zero = from < end ? memchr(plain + from, 0, end - from) : nullptr;
    return zero ? static_cast<uint32_t>(static_cast<const uint8_t*>(zero) - plain) : 0;
}

class Salvage {
  public:
    Salvage(Recovery& r, uint32_t bodyEnd) : r_(r), plain_(r.plain.data()), bodyEnd_(bodyEnd) {}

    void ReadEntries(uint32_t first, bool firstKnown);
    void Place(const std::string& file);
    void ReportSuspects(const uint32_t stored[256], const uint32_t computed[256]);
    void ReportCutTexts();

  private:
    // An entry at offset at with the shape the organiser writes. With
    // lostFrom set (reading on after damage) its links must also point to
    // entries read, to 0 or into the damage from lostFrom on.
    bool Fits(uint32_t at, uint32_t lostFrom, Found* entry) const;
    bool KnownOrLost(uint32_t offset, uint32_t at, uint32_t lostFrom, bool section) const;
    void Accept(const Found& entry);
    void ReportLost(uint32_t from, uint32_t to);
    uint32_t ParentOf(size_t index, bool parentsRecorded);
    uint32_t RecoveredSection(const std::string& file);

    Recovery& r_;
    const uint8_t* plain_;
    uint32_t bodyEnd_;
    uint32_t first_ = 0;
    std::vector<Found> found_;
    std::unordered_map<uint32_t, size_t> index_;                      // offset → found_
    std::unordered_map<uint32_t, std::pair<size_t, bool>> pointedTo_; // by found_[i] (true: child)
    std::set<uint32_t> pending_; // offsets pointed to and not read yet
    uint32_t recovered_ = 0;
    std::vector<std::pair<uint32_t, uint32_t>> lostRegions_; // from, to
    std::vector<size_t> cutShort_;                           // entries that damage follows at once
};

bool Salvage::KnownOrLost(uint32_t offset, uint32_t at, uint32_t lostFrom, bool section) const
{
    if (offset == 0 || (offset >= lostFrom && offset < at))
        return true;
    auto known = index_.find(offset);
    return known != index_.end() &&
           (!section || found_[known->second].fields.kind == kEntrySection);
}

bool Salvage::Fits(uint32_t at, uint32_t lostFrom, Found* entry) const
{
    if (at < kHeaderSize || at >= bodyEnd_ || bodyEnd_ - at < kEntryFixedSize + 2)
        return false;
    FileNodeEntry fields = GetEntryFields(plain_ + at);
    if (fields.kind != kEntrySection && fields.kind != kEntryNote)
        return false;
    if (fields.parentOffset >= at || fields.prevOffset >= at)
        return false;
    if (lostFrom != 0 && (!KnownOrLost(fields.parentOffset, at, lostFrom, true) ||
                          !KnownOrLost(fields.prevOffset, at, lostFrom, false)))
        return false;
    uint32_t titleEnd = StringEnd(plain_, at + kEntryFixedSize, bodyEnd_);
    uint32_t textEnd = titleEnd ? StringEnd(plain_, titleEnd + 1, bodyEnd_) : 0;
    if (textEnd == 0)
        return false;
    uint32_t end = textEnd + 1;
    bool childFits =
        fields.childOffset == 0 || (fields.kind == kEntrySection && fields.childOffset == end);
    if (!childFits || (fields.nextOffset != 0 && fields.nextOffset < end))
        return false;
    const char* text = reinterpret_cast<const char*>(plain_);
    *entry = Found{at, end, fields,
                   std::string_view(text + at + kEntryFixedSize, titleEnd - at - kEntryFixedSize),
                   std::string_view(text + titleEnd + 1, textEnd - titleEnd - 1)};
    return true;
}

void Salvage::Accept(const Found& entry)
{
    index_[entry.at] = found_.size();
    if (entry.fields.childOffset != 0)
        pointedTo_[entry.fields.childOffset] = {found_.size(), true};
    if (entry.fields.nextOffset != 0)
        pointedTo_[entry.fields.nextOffset] = {found_.size(), false};
    pending_.erase(entry.at);
    for (uint32_t link : {entry.fields.childOffset, entry.fields.nextOffset}) {
        if (link != 0 && link < bodyEnd_)
            pending_.insert(link);
    }
    found_.push_back(entry);
}

void Salvage::ReportLost(uint32_t from, uint32_t to)
{
    if (!lostRegions_.empty() && lostRegions_.back().second == from)
        lostRegions_.back().second = to; // one place of damage, read on twice
    else
        lostRegions_.push_back({from, to});
}

void Salvage::ReadEntries(uint32_t first, bool firstKnown)
{
    first_ = firstKnown ? first : 0;
    uint32_t at = first;
    bool damaged = !firstKnown; // where the name or description ran on
    while (at < bodyEnd_) {
        Found entry;
        if (!damaged && Fits(at, 0, &entry)) {
            Accept(entry);
            at = entry.end;
            continue;
        }
        // Read on at the nearest entry an intact one points to, or before it
        // wherever an entry fits that points nowhere but to what is known.
        uint32_t lostFrom = at;
        if (!found_.empty() && found_.back().end == at)
            cutShort_.push_back(found_.size() - 1);
        auto link = pending_.upper_bound(at);
        uint32_t limit = link == pending_.end() ? bodyEnd_ : *link;
        uint32_t resume = damaged ? at : at + 1;
        while (resume < limit && !Fits(resume, lostFrom, &entry))
            resume++;
        if (resume > lostFrom)
            ReportLost(lostFrom, resume);
        at = resume;
        damaged = false;
    }
    for (size_t i = 0; i < lostRegions_.size() && i < kLongestReportList; i++)
        r_.report.push_back("bytes " + std::to_string(lostRegions_[i].first) + " to " +
                            std::to_string(lostRegions_[i].second - 1) +
                            " could not be read as sections or notes; what they held is lost");
    if (lostRegions_.size() > kLongestReportList)
        r_.report.push_back("and " + std::to_string(lostRegions_.size() - kLongestReportList) +
                            " more such places");
}

uint32_t Salvage::RecoveredSection(const std::string& file)
{
    if (recovered_ == 0)
        recovered_ =
            r_.book.Add(0, kEntrySection, kRecoveredTitle,
                        r_.book.Keep("Sections and notes of " + file + " whose section was lost."));
    return recovered_;
}

// The node a found entry goes under, by the first rule that knows: the entry
// that points to it, its previous sibling, its parent offset; else none.
uint32_t Salvage::ParentOf(size_t index, bool parentsRecorded)
{
    const Found& entry = found_[index];
    if (entry.at == first_)
        return 0;
    auto link = pointedTo_.find(entry.at);
    if (link != pointedTo_.end()) {
        const Found& source = found_[link->second.first];
        return link->second.second ? source.node : r_.book[source.node].parent;
    }
    if (!parentsRecorded)
        return UINT32_MAX;
    auto prev = index_.find(entry.fields.prevOffset);
    if (prev != index_.end())
        return r_.book[found_[prev->second].node].parent;
    if (entry.fields.parentOffset == 0)
        return 0;
    auto parent = index_.find(entry.fields.parentOffset);
    return parent != index_.end() ? found_[parent->second].node : UINT32_MAX;
}

void Salvage::Place(const std::string& file)
{
    // A writer that leaves parent offsets 0 cannot be told from a parent
    // directly in the book: then they are trusted only where links agree.
    bool parentsRecorded = true;
    for (const Found& entry : found_) {
        auto link = pointedTo_.find(entry.at);
        if (link != pointedTo_.end() && link->second.second) {
            parentsRecorded = entry.fields.parentOffset != 0;
            break;
        }
    }
    size_t orphans = 0;
    std::vector<size_t> depthOf(1, 0); // by node; the book's children lie at 0
    for (size_t i = 0; i < found_.size(); i++) {
        Found& entry = found_[i];
        uint32_t parent = ParentOf(i, parentsRecorded);
        size_t depth = parent == 0 || parent == UINT32_MAX ? 0 : depthOf[parent] + 1;
        if (parent == UINT32_MAX || depth > kDeepestEntryDepth) {
            parent = RecoveredSection(file);
            depthOf.resize(r_.book.Size(), 0);
            depth = 1;
            orphans++;
        }
        entry.node =
            r_.book.Add(parent, static_cast<int32_t>(entry.fields.kind), entry.title, entry.text);
        depthOf.resize(r_.book.Size(), 0);
        depthOf[entry.node] = depth;
    }
    if (recovered_ != 0) {
        r_.book.MoveToEnd(recovered_, 0);
        r_.report.push_back("the sections and notes whose section was lost are in the section "
                            "\"Recovered\" (" +
                            std::to_string(orphans) + ", with what lies below them)");
    }
}

void Salvage::ReportCutTexts()
{
    for (size_t index : cutShort_) {
        uint32_t node = found_[index].node;
        r_.report.push_back("its text may end in changed bytes and have lost what followed: " +
                            std::string(KindName(r_.book[node].kind)) + " \"" +
                            Location(r_.book, node) + std::string(r_.book[node].title) + "\"");
    }
}

void Salvage::ReportSuspects(const uint32_t stored[256], const uint32_t computed[256])
{
    // A changed byte takes a value the counts do not expect so often. What
    // the lost places hold explains part of that; an item holding none of
    // the rest holds no changed byte (unless changes cancel out). Changes of
    // many values (a run of damaged bytes) cannot be traced that way.
    uint32_t lost[256];
    uint32_t counted[256];
    memset(lost, 0, sizeof lost);
    for (const auto& region : lostRegions_) {
        CountBytes(plain_ + region.first, region.second - region.first, counted);
        for (int value = 0; value < 256; value++)
            lost[value] += counted[value];
    }
    bool surplus[256];
    int surplusValues = 0;
    for (int value = 0; value < 256; value++) {
        surplus[value] = computed[value] > stored[value] + uint64_t(lost[value]);
        surplusValues += surplus[value];
    }
    if (surplusValues == 0)
        return;
    if (surplusValues > kTraceableValues) {
        r_.report.push_back("the changed bytes cannot be traced to particular sections or notes");
        return;
    }
    auto suspect = [&](std::string_view text) {
        for (char c : text) {
            if (surplus[static_cast<unsigned char>(c)])
                return true;
        }
        return false;
    };
    size_t suspects = 0;
    for (uint32_t node = 0; node < r_.book.Size(); node++) {
        const BookNode& item = r_.book[node];
        if (node == recovered_ || (!suspect(item.title) && !suspect(item.text)))
            continue;
        if (suspects++ < kLongestReportList)
            r_.report.push_back("may hold changed bytes: " + std::string(KindName(item.kind)) +
                                " \"" + Location(r_.book, node) + std::string(item.title) + "\"");
    }
    if (suspects > kLongestReportList)
        r_.report.push_back("and " + std::to_string(suspects - kLongestReportList) +
                            " more that may");
}

// Where the body ends, and whether the byte counts follow it whole.
struct BodyBounds {
    uint32_t end;
    bool table;
};
BodyBounds FindBodyEnd(const uint8_t* file, uint32_t size, std::vector<std::string>& report)
{
    auto tagAt = [&](uint32_t at) {
        return at >= kHeaderSize && at <= size - 4 && memcmp(file + at, "TABL", 4) == 0;
    };
    uint32_t claimed = GetUint32(file + kTableOffsetOffset);
    if (tagAt(claimed))
        return {claimed, size - claimed >= kTableBlockSize};
    if (size >= kFrameSize && tagAt(size - kTableBlockSize))
        return {size - kTableBlockSize, true};
    if (claimed > size) {
        report.push_back("the file ends at byte " + std::to_string(size) +
                         ", but its body went on to byte " + std::to_string(claimed) +
                         "; what followed is lost");
        return {size, false};
    }
    // Cut inside the byte counts, or a header that lies: then all is body.
    bool cutInTable = claimed >= kHeaderSize && size - claimed < kTableBlockSize;
    return {cutInTable ? claimed : size, false};
}

bool Compare(const uint8_t* file, const uint8_t* body, uint32_t bodyEnd, const PasswordKey& key,
             uint32_t stored[256], uint32_t computed[256], std::vector<std::string>& report,
             bool* wrongPassword)
{
    uint64_t storedTotal = 0;
    for (int value = 0; value < 256; value++) {
        stored[value] = GetUint32(file + bodyEnd + 4 + 4 * value);
        storedTotal += stored[value];
    }
    uint32_t length = bodyEnd - kHeaderSize;
    CountBytes(body, length, computed);
    if (storedTotal != length) {
        report.push_back("the byte counts are damaged themselves: changed bytes cannot be told");
        return false;
    }
    uint64_t changed = 0; // at least this many bytes have another value now
    for (int value = 0; value < 256; value++)
        changed += computed[value] > stored[value] ? computed[value] - stored[value] : 0;
    if (changed == 0)
        return false;
    // Damage changes few bytes; a wrong key changes one in every 15 or more.
    *wrongPassword = !KeyIsBlank(key) && changed > length / 64 + 16;
    report.push_back("the byte counts show that at least " + std::to_string(changed) +
                     " bytes of the body have changed");
    return true;
}

} // namespace

Recovery RecoverBook(const uint8_t* file, size_t fileSize, const PasswordKey& key,
                     const std::string& name)
{
    Recovery r{Recovery::Salvaged, {}, std::vector<uint8_t>(file, file + fileSize), {}};
    uint8_t* plain = r.plain.data();
    uint32_t size = static_cast<uint32_t>(std::min<size_t>(fileSize, UINT32_MAX));
    if (size <= kHeaderSize) {
        r.outcome = Recovery::Nothing;
        return r;
    }
    BookFault fault = FindFrameFault(plain, size);
    if (fault.kind == BookFaultKind::None && UnscrambleBody(plain, size, key)) {
        BodyView body;
        fault = FindBodyFault(plain, size, kDeepestEntryDepth, &body);
        if (fault.kind == BookFaultKind::None) {
            r.outcome = Recovery::Sound;
            r.book = Book::FromImage(plain, body);
            return r;
        }
    }
    if (fault.kind != BookFaultKind::None) // else the counts differ, said below
        r.report.push_back(DescribeJudgement({Verdict::Damaged, fault}, fileSize));
    BodyBounds bounds = FindBodyEnd(file, size, r.report);
    memcpy(plain, file, bounds.end); // as read, whatever the checks did to it
    uint8_t working[kKeySize];
    memcpy(working, key.bytes, kKeySize);
    AdjustKey(working);
    XorWithKey(plain + kHeaderSize, bounds.end - kHeaderSize, working);
    WipeKeyBytes(working, sizeof working);
    uint32_t stored[256], computed[256];
    bool wrongPassword = false;
    bool changed = bounds.table && Compare(file, plain + kHeaderSize, bounds.end, key, stored,
                                           computed, r.report, &wrongPassword);
    if (wrongPassword) {
        r.outcome = Recovery::WrongPassword;
        return r;
    }
    if (!bounds.table)
        r.report.push_back(KeyIsBlank(key)
                               ? "the byte counts are lost: changed bytes cannot be told"
                               : "the byte counts are lost: changed bytes cannot be told, nor "
                                 "whether the password is right");
    uint32_t nameEnd = StringEnd(plain, kHeaderSize, bounds.end);
    uint32_t descriptionEnd = nameEnd ? StringEnd(plain, nameEnd + 1, bounds.end) : 0;
    const char* text = reinterpret_cast<const char*>(plain);
    if (nameEnd == 0)
        r.report.push_back("the book's name is lost");
    else if (descriptionEnd == 0)
        r.report.push_back("the book's description is lost");
    r.book.SetBook(nameEnd ? std::string_view(text + kHeaderSize, nameEnd - kHeaderSize)
                           : std::string_view(kRecoveredTitle),
                   descriptionEnd
                       ? std::string_view(text + nameEnd + 1, descriptionEnd - nameEnd - 1)
                       : std::string_view());
    Salvage salvage(r, bounds.end);
    uint32_t first = descriptionEnd ? descriptionEnd + 1 : nameEnd ? nameEnd + 1 : kHeaderSize;
    salvage.ReadEntries(first, descriptionEnd != 0);
    salvage.Place(name);
    salvage.ReportCutTexts();
    if (changed)
        salvage.ReportSuspects(stored, computed);
    return r;
}
