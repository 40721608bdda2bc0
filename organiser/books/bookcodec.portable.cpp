// The book file codec: key adjustment, scrambling, byte counts, the frame and
// body checks, and the entry walk.
#include "books/bookcodec.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

// Added to the key position by position before it scrambles a body. Part of
// the file format: files written with other amounts cannot be read.
constexpr uint8_t kKeyAdjustment[kKeySize] = {0x5B, 0xC3, 0x17, 0x8E, 0x2D, 0xF4, 0x69, 0xA0,
                                              0x3C, 0xD7, 0x41, 0x9A, 0x06, 0xE5, 0x72};

// The key repeated until it fills a whole number of 8-byte words.
constexpr size_t kPatternSize = kKeySize * 16;
struct KeyPattern {
    uint8_t bytes[kPatternSize];
};

// Scrambling and counting run over the body in pieces of this size, so the
// second pass over a piece finds it still in the first-level cache. A whole
// number of keys, so every piece starts at key position 0.
constexpr size_t kPieceSize = kPatternSize * 64;

// Counting is bound by the counter updates, one a byte. Long bodies count
// byte pairs instead, one update for two bytes, and fold the pairs into the
// 256 counts at the end.
constexpr size_t kPairCountingFrom = size_t(1) << 20;
constexpr size_t kPairCount = 65536;

struct ByteCounter {
    uint32_t single[256] = {};
    std::unique_ptr<uint32_t[]> pairs; // none: byte by byte
};

const char kMagic[4] = {'T', 'R', 'E', 'E'};
const char kTableTag[4] = {'T', 'A', 'B', 'L'};

uint64_t Load64(const uint8_t* at)
{
    uint64_t value;
    memcpy(&value, at, sizeof value);
    return value;
}

void Store64(uint8_t* at, uint64_t value)
{
    memcpy(at, &value, sizeof value);
}

KeyPattern MakePattern(const uint8_t key[kKeySize])
{
    KeyPattern pattern;
    for (size_t i = 0; i < kPatternSize; i++)
        pattern.bytes[i] = key[i % kKeySize];
    return pattern;
}

// Byte i of the range is XORed with key byte (i mod 15).
void XorWithPattern(uint8_t* start, size_t length, const KeyPattern& pattern)
{
    size_t done = 0;
    for (; length - done >= kPatternSize; done += kPatternSize) {
        uint8_t* block = start + done;
        for (size_t i = 0; i < kPatternSize; i += 8)
            Store64(block + i, Load64(block + i) ^ Load64(pattern.bytes + i));
    }
    for (size_t i = 0; done + i < length; i++)
        start[done + i] ^= pattern.bytes[i];
}

// Without memory for the pairs the counter goes byte by byte.
void StartCounting(ByteCounter& counter, size_t length)
{
    if (length >= kPairCountingFrom)
        counter.pairs.reset(new (std::nothrow) uint32_t[kPairCount]());
}

void AddCounts(const uint8_t* start, size_t length, ByteCounter& counter)
{
    size_t i = 0;
    if (counter.pairs) {
        for (; length - i >= 8; i += 8) {
            uint64_t word = Load64(start + i);
            counter.pairs[word & 0xFFFF]++;
            counter.pairs[(word >> 16) & 0xFFFF]++;
            counter.pairs[(word >> 32) & 0xFFFF]++;
            counter.pairs[static_cast<size_t>(word >> 48)]++;
        }
    }
    for (; i < length; i++)
        counter.single[start[i]]++;
}

void FinishCounting(const ByteCounter& counter, uint32_t counts[256])
{
    memcpy(counts, counter.single, sizeof counter.single);
    if (!counter.pairs)
        return;
    for (size_t pair = 0; pair < kPairCount; pair++) {
        counts[pair & 0xFF] += counter.pairs[pair];
        counts[pair >> 8] += counter.pairs[pair];
    }
}

// One pass over the body that scrambles and counts it. countFirst counts the
// bytes as they are before the XOR (sealing), else as they are after it.
void ScrambleAndCount(uint8_t* body, size_t length, const uint8_t workingKey[kKeySize],
                      bool countFirst, uint32_t counts[256])
{
    KeyPattern pattern = MakePattern(workingKey);
    ByteCounter counter;
    StartCounting(counter, length);
    for (size_t done = 0; done < length; done += kPieceSize) {
        size_t piece = length - done < kPieceSize ? length - done : kPieceSize;
        if (countFirst)
            AddCounts(body + done, piece, counter);
        XorWithPattern(body + done, piece, pattern);
        if (!countFirst)
            AddCounts(body + done, piece, counter);
    }
    FinishCounting(counter, counts);
    WipeKeyBytes(&pattern, sizeof pattern);
}

void MakeWorkingKey(const PasswordKey& key, uint8_t workingKey[kKeySize])
{
    memcpy(workingKey, key.bytes, kKeySize);
    AdjustKey(workingKey);
}

// The end of the zero-terminated string at from, or nullptr when it runs into
// end. A machine word at a time while no byte of it is zero: the C runtime's
// memchr of the i686 build goes byte by byte and costs more than the loop.
const uint8_t* StringEnd(const uint8_t* from, const uint8_t* end)
{
    using Word = size_t;
    constexpr Word kOnes = ~Word(0) / 0xFF; // 0x01 in every byte
    constexpr Word kHighs = kOnes * 0x80;
    while (static_cast<size_t>(end - from) >= sizeof(Word)) {
        Word word;
        memcpy(&word, from, sizeof word);
        if ((word - kOnes) & ~word & kHighs)
            break;
        from += sizeof(Word);
    }
    for (; from < end; from++) {
        if (*from == 0)
            return from;
    }
    return nullptr;
}

// An entry at offset whose fixed part, title and text all end before the
// table gives None, with the ends of its title and text.
BookFaultKind EntryFits(const uint8_t* image, uint32_t tableOffset, uint32_t offset,
                        const uint8_t** titleEnd, const uint8_t** textEnd)
{
    if (offset < kHeaderSize || offset >= tableOffset)
        return BookFaultKind::EntryOutside;
    if (tableOffset - offset < kEntryFixedSize)
        return BookFaultKind::EntryRunsOn;
    const uint8_t* tableStart = image + tableOffset;
    *titleEnd = StringEnd(image + offset + kEntryFixedSize, tableStart);
    if (*titleEnd == nullptr)
        return BookFaultKind::EntryRunsOn;
    *textEnd = StringEnd(*titleEnd + 1, tableStart);
    if (*textEnd == nullptr)
        return BookFaultKind::EntryRunsOn;
    return BookFaultKind::None;
}

// Drops the chains that have ended; false when no entry is left.
bool FindNextEntry(EntryWalk* walk)
{
    while (walk->at == 0) {
        if (walk->resume.empty())
            return false;
        walk->at = walk->resume.back();
        walk->resume.pop_back();
    }
    return true;
}

void StepPastEntry(EntryWalk* walk, const EntryView& entry)
{
    if (entry.childOffset != 0) {
        walk->resume.push_back(entry.nextOffset);
        walk->at = entry.childOffset;
    } else {
        walk->at = entry.nextOffset;
    }
}

} // namespace

// --- primitives -------------------------------------------------------------

void WipeKeyBytes(void* bytes, size_t length)
{
    volatile uint8_t* at = static_cast<volatile uint8_t*>(bytes);
    while (length--)
        *at++ = 0;
}

void AdjustKey(uint8_t key[kKeySize])
{
    for (size_t i = 0; i < kKeySize; i++)
        key[i] = static_cast<uint8_t>(key[i] + kKeyAdjustment[i]);
}

void XorWithKey(uint8_t* start, size_t length, const uint8_t key[kKeySize])
{
    XorWithPattern(start, length, MakePattern(key));
}

void CountBytes(const uint8_t* start, size_t length, uint32_t counts[256])
{
    ByteCounter counter;
    StartCounting(counter, length);
    AddCounts(start, length, counter);
    FinishCounting(counter, counts);
}

bool CountsEqual(const uint32_t stored[256], const uint32_t computed[256])
{
    for (size_t value = 0; value < 256; value++) {
        if (stored[value] != computed[value])
            return false;
    }
    return true;
}

PasswordKey MakePasswordKey(std::string_view password)
{
    PasswordKey key = {};
    for (size_t i = 0; i < password.size() && i < kKeySize; i++)
        key.bytes[i] = static_cast<uint8_t>(password[i]);
    return key;
}

bool KeyIsBlank(const PasswordKey& key)
{
    for (uint8_t byte : key.bytes) {
        if (byte != 0)
            return false;
    }
    return true;
}

void PutUint32(uint8_t* at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
    at[2] = static_cast<uint8_t>(value >> 16);
    at[3] = static_cast<uint8_t>(value >> 24);
}

uint32_t GetUint32(const uint8_t* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

FileNodeEntry GetEntryFields(const uint8_t* at)
{
    FileNodeEntry fields;
    fields.parentOffset = GetUint32(at + offsetof(FileNodeEntry, parentOffset));
    fields.prevOffset = GetUint32(at + offsetof(FileNodeEntry, prevOffset));
    fields.nextOffset = GetUint32(at + offsetof(FileNodeEntry, nextOffset));
    fields.childOffset = GetUint32(at + offsetof(FileNodeEntry, childOffset));
    fields.kind = GetUint32(at + offsetof(FileNodeEntry, kind));
    return fields;
}

void PutEntryFields(uint8_t* at, const FileNodeEntry& fields)
{
    PutUint32(at + offsetof(FileNodeEntry, parentOffset), fields.parentOffset);
    PutUint32(at + offsetof(FileNodeEntry, prevOffset), fields.prevOffset);
    PutUint32(at + offsetof(FileNodeEntry, nextOffset), fields.nextOffset);
    PutUint32(at + offsetof(FileNodeEntry, childOffset), fields.childOffset);
    PutUint32(at + offsetof(FileNodeEntry, kind), fields.kind);
}

// --- decoding ---------------------------------------------------------------

bool CheckFrame(const uint8_t* image, size_t size)
{
    return FindFrameFault(image, size).kind == BookFaultKind::None;
}

BookFault FindFrameFault(const uint8_t* image, size_t size)
{
    if (size < kSmallestBookSize || size > UINT32_MAX)
        return {BookFaultKind::TooShort, 0, 0};
    uint32_t tableOffset = static_cast<uint32_t>(size - kTableBlockSize);
    if (memcmp(image, kMagic, sizeof kMagic) != 0)
        return {BookFaultKind::NoMagic, 0, 0};
    if (GetUint32(image + kTotalSizeOffset) != size)
        return {BookFaultKind::WrongTotalSize, kTotalSizeOffset,
                GetUint32(image + kTotalSizeOffset)};
    if (GetUint32(image + kTableOffsetOffset) != tableOffset)
        return {BookFaultKind::WrongTableOffset, kTableOffsetOffset,
                GetUint32(image + kTableOffsetOffset)};
    if (memcmp(image + tableOffset, kTableTag, sizeof kTableTag) != 0)
        return {BookFaultKind::NoTableTag, tableOffset, 0};
    return {BookFaultKind::None, 0, 0};
}

bool IsBookFileStart(const uint8_t* bytes, size_t length)
{
    return length <= sizeof kMagic && memcmp(bytes, kMagic, length) == 0;
}

bool HasPasswordFlag(const uint8_t* image)
{
    return image[kPasswordFlagOffset] == 1;
}

bool UnscrambleBody(uint8_t* image, size_t size, const PasswordKey& key)
{
    size_t tableOffset = size - kTableBlockSize;
    uint8_t workingKey[kKeySize];
    MakeWorkingKey(key, workingKey);
    uint32_t computed[256];
    ScrambleAndCount(image + kHeaderSize, tableOffset - kHeaderSize, workingKey, false, computed);
    uint32_t stored[256];
    for (size_t value = 0; value < 256; value++)
        stored[value] = GetUint32(image + tableOffset + sizeof kTableTag + 4 * value);
    bool right = CountsEqual(stored, computed);
    if (!right)
        XorWithKey(image + kHeaderSize, tableOffset - kHeaderSize, workingKey);
    WipeKeyBytes(workingKey, sizeof workingKey);
    return right;
}

bool CheckBody(const uint8_t* image, size_t size, BodyView* view)
{
    return FindBodyFault(image, size, SIZE_MAX, view).kind == BookFaultKind::None;
}

BookFault FindBodyFault(const uint8_t* image, size_t size, size_t deepest, BodyView* view)
{
    CheckedWalk walk;
    BeginCheckedWalk(image, size, deepest, view, &walk);
    CheckedEntry entry;
    while (NextCheckedEntry(&walk, &entry)) {
    }
    return walk.fault;
}

BookFault BeginCheckedWalk(const uint8_t* image, size_t size, size_t deepest, BodyView* view,
                           CheckedWalk* walk)
{
    uint32_t tableOffset = static_cast<uint32_t>(size - kTableBlockSize);
    walk->tableOffset = tableOffset;
    walk->deepest = deepest;
    walk->walk = BeginEntryWalk(image, 0);
    const uint8_t* end = image + tableOffset;
    const uint8_t* nameEnd = StringEnd(image + kHeaderSize, end);
    const uint8_t* descriptionEnd = nameEnd ? StringEnd(nameEnd + 1, end) : nullptr;
    if (nameEnd == nullptr)
        walk->fault = {BookFaultKind::NameRunsOn, kHeaderSize, 0};
    else if (descriptionEnd == nullptr)
        walk->fault = {BookFaultKind::DescriptionRunsOn, static_cast<uint32_t>(nameEnd + 1 - image),
                       0};
    if (walk->fault.kind != BookFaultKind::None)
        return walk->fault;
    uint32_t first = static_cast<uint32_t>(descriptionEnd + 1 - image);
    view->name = reinterpret_cast<const char*>(image + kHeaderSize);
    view->description = reinterpret_cast<const char*>(nameEnd + 1);
    view->firstEntry = first < tableOffset ? first : 0;
    walk->walk.at = view->firstEntry;
    walk->earliest = view->firstEntry;
    return walk->fault;
}

// Entries lie in the file in the order the walk reaches them, each after the
// one before: an offset that points back, which could make the walk go round
// for ever, refuses the file.
static BookFault CheckEntryAt(CheckedWalk* walk, uint32_t at, CheckedEntry* entry)
{
    const uint8_t* image = walk->walk.image;
    if (at < walk->earliest && at >= kHeaderSize && at < walk->tableOffset)
        return {BookFaultKind::EntryOutOfOrder, at, walk->earliest};
    const uint8_t* titleEnd = nullptr;
    const uint8_t* textEnd = nullptr;
    BookFaultKind fit = EntryFits(image, walk->tableOffset, at, &titleEnd, &textEnd);
    if (fit != BookFaultKind::None)
        return {fit, at, walk->from};
    walk->earliest = static_cast<uint32_t>(textEnd + 1 - image);
    if (walk->walk.resume.size() > walk->deepest)
        return {BookFaultKind::TooDeep, at, 0};
    FileNodeEntry fields = GetEntryFields(image + at);
    EntryView& view = entry->view;
    view.nextOffset = fields.nextOffset;
    view.childOffset = fields.childOffset;
    view.kind = static_cast<int32_t>(fields.kind);
    view.title = reinterpret_cast<const char*>(image + at + kEntryFixedSize);
    view.text = reinterpret_cast<const char*>(titleEnd + 1);
    if (view.kind != kEntrySection && view.kind != kEntryNote)
        return {BookFaultKind::UnknownKind, at, static_cast<uint32_t>(view.kind)};
    if (view.kind == kEntryNote && view.childOffset != 0)
        return {BookFaultKind::NoteWithChildren, at, view.childOffset};
    entry->depth = walk->walk.resume.size();
    entry->titleLength = static_cast<size_t>(titleEnd - (image + at + kEntryFixedSize));
    entry->textLength = static_cast<size_t>(textEnd - (titleEnd + 1));
    entry->end = walk->earliest;
    return {BookFaultKind::None, 0, 0};
}

bool NextCheckedEntry(CheckedWalk* walk, CheckedEntry* entry)
{
    if (walk->fault.kind != BookFaultKind::None || !FindNextEntry(&walk->walk))
        return false;
    uint32_t at = walk->walk.at;
    walk->fault = CheckEntryAt(walk, at, entry);
    if (walk->fault.kind != BookFaultKind::None)
        return false;
    StepPastEntry(&walk->walk, entry->view);
    walk->from = at;
    return true;
}

EntryView ReadEntry(const uint8_t* image, uint32_t offset)
{
    FileNodeEntry fields = GetEntryFields(image + offset);
    const char* title = reinterpret_cast<const char*>(image + offset + kEntryFixedSize);
    EntryView entry;
    entry.nextOffset = fields.nextOffset;
    entry.childOffset = fields.childOffset;
    entry.kind = static_cast<int32_t>(fields.kind);
    const char* titleEnd = title;
    while (*titleEnd != 0)
        titleEnd++;
    entry.title = title;
    entry.text = titleEnd + 1;
    return entry;
}

EntryWalk BeginEntryWalk(const uint8_t* image, uint32_t firstEntry)
{
    return EntryWalk{image, firstEntry, {}};
}

bool NextEntry(EntryWalk* walk, EntryView* entry, size_t* depth)
{
    if (!FindNextEntry(walk))
        return false;
    *depth = walk->resume.size();
    *entry = ReadEntry(walk->image, walk->at);
    StepPastEntry(walk, *entry);
    return true;
}

// --- encoding ---------------------------------------------------------------

void SealImage(uint8_t* image, size_t imageSize, const PasswordKey& key, uint32_t counts[256])
{
    uint8_t workingKey[kKeySize];
    MakeWorkingKey(key, workingKey);
    ScrambleAndCount(image + kHeaderSize, imageSize - kHeaderSize, workingKey, true, counts);
    WipeKeyBytes(workingKey, sizeof workingKey);
}

void WriteTableBlock(const uint32_t counts[256], uint8_t block[kTableBlockSize])
{
    memcpy(block, kTableTag, sizeof kTableTag);
    for (size_t value = 0; value < 256; value++)
        PutUint32(block + sizeof kTableTag + 4 * value, counts[value]);
}
