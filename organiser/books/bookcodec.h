// The .QY book file: header, scrambled body, byte-count table.
// Platform-free: built into the organiser and natively for the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

constexpr size_t kKeySize = 15;
constexpr uint32_t kHeaderSize = 28;       // "TREE", totalSize, tableOffset, flag, reserved
constexpr uint32_t kTableBlockSize = 1028; // "TABL" and 256 counts
constexpr uint32_t kFrameSize = kHeaderSize + kTableBlockSize;
constexpr uint32_t kSmallestBookSize = kFrameSize + 2; // empty name, empty description
constexpr uint32_t kEntryFixedSize = 20;               // five 32-bit fields before the title
constexpr uint32_t kTotalSizeOffset = 4;
constexpr uint32_t kTableOffsetOffset = 8;
constexpr uint32_t kPasswordFlagOffset = 12;
constexpr size_t kMaxTitleLength = 258; // longer names and titles are written cut

enum : int32_t { kEntrySection = 1, kEntryNote = 2 };

// The password's bytes, zero-padded; all zero for a book without a password.
struct PasswordKey {
    uint8_t bytes[kKeySize];
};

// The fixed part of one section or note as it lies in the file, little-endian.
struct FileNodeEntry {
    uint32_t parentOffset;
    uint32_t prevOffset;
    uint32_t nextOffset;
    uint32_t childOffset;
    uint32_t kind;
};

// --- primitives -------------------------------------------------------------
void AdjustKey(uint8_t key[kKeySize]);
void XorWithKey(uint8_t* start, size_t length, const uint8_t key[kKeySize]);
void CountBytes(const uint8_t* start, size_t length, uint32_t counts[256]);
bool CountsEqual(const uint32_t stored[256], const uint32_t computed[256]);
PasswordKey MakePasswordKey(std::string_view password); // at most 15 bytes used
bool KeyIsBlank(const PasswordKey& key);
// Clears key material in a way the compiler may not leave out.
void WipeKeyBytes(void* bytes, size_t length);
// Little-endian 32-bit value.
void PutUint32(uint8_t* at, uint32_t value);
uint32_t GetUint32(const uint8_t* at);
FileNodeEntry GetEntryFields(const uint8_t* at);
void PutEntryFields(uint8_t* at, const FileNodeEntry& fields);

// --- decoding ---------------------------------------------------------------
// The deepest a section or note may lie in its book (0: directly in the
// book). The tree view recurses once per level when it deletes a branch, so
// the loader refuses deeper books as damaged, and no move or copy makes one.
constexpr size_t kDeepestEntryDepth = 10000;

// The first thing wrong with a file that the checks below meet, and where.
enum class BookFaultKind : uint8_t {
    None,
    TooShort,          // below kSmallestBookSize (or beyond 32 bits)
    NoMagic,           // no "TREE" at offset 0
    WrongTotalSize,    // value: the totalSize field
    WrongTableOffset,  // value: the tableOffset field
    NoTableTag,        // at: where "TABL" should be
    NameRunsOn,        // the book's name has no zero byte before the table
    DescriptionRunsOn, // at: the description's start
    EntryOutside,      // at: the entry offset, value: the entry read before it (0: none)
    EntryOutOfOrder,   // at: the entry offset, value: the end of the entry before it
    EntryRunsOn,       // at: the entry whose fixed part, title or text reaches the table
    UnknownKind,       // at: the entry, value: its kind
    NoteWithChildren,  // at: the note, value: its childOffset
    TooDeep,           // at: the first entry below the deepest level allowed
};
struct BookFault {
    BookFaultKind kind;
    uint32_t at;
    uint32_t value;
};

// Size, magic, totalSize, tableOffset and the "TABL" tag.
bool CheckFrame(const uint8_t* image, size_t size);
BookFault FindFrameFault(const uint8_t* image, size_t size);
// True when the length bytes (at most four) could begin a book file: what
// a save cut short leaves starts so, since the header is written first.
bool IsBookFileStart(const uint8_t* bytes, size_t length);
// Only the value 1 marks a password.
bool HasPasswordFlag(const uint8_t* image);
// Unscrambles the body in place and compares the byte counts. On a mismatch
// the body is scrambled back, so the image is exactly as read, and false is
// returned. Needs a frame that passed CheckFrame.
bool UnscrambleBody(uint8_t* image, size_t size, const PasswordKey& key);

struct BodyView {
    const char* name;
    const char* description; // "" when the book has none
    uint32_t firstEntry;     // offset of the first entry, 0 when there is none
};
// Checks an unscrambled body: terminated strings, offsets inside the body,
// entries in the order the walk reaches them, each after the end of the one
// before (so none is reached twice), kinds 1 and 2 only, notes without
// children. False means a damaged file. Needs a frame that passed CheckFrame.
bool CheckBody(const uint8_t* image, size_t size, BodyView* view);
// The same checks, and no entry deeper than deepest; says what failed first.
BookFault FindBodyFault(const uint8_t* image, size_t size, size_t deepest, BodyView* view);

struct EntryView {
    uint32_t nextOffset;
    uint32_t childOffset;
    int32_t kind;
    const char* title;
    const char* text; // "" when the node has none
};
// Reads the entry at offset; only for bodies that passed CheckBody.
EntryView ReadEntry(const uint8_t* image, uint32_t offset);

// Visits the entries of a body that passed CheckBody in tree order, each
// section before its children, with a stack of its own instead of recursion.
struct EntryWalk {
    const uint8_t* image;
    uint32_t at;                  // the next entry, 0 when its chain has ended
    std::vector<uint32_t> resume; // where each enclosing chain goes on, 0 for none
};
EntryWalk BeginEntryWalk(const uint8_t* image, uint32_t firstEntry);
// The next entry and its depth (0 for an entry directly in the book); false
// once every entry has been visited.
bool NextEntry(EntryWalk* walk, EntryView* entry, size_t* depth);

// The entries of an unscrambled body in tree order, each checked as
// FindBodyFault checks it before it is handed out: a reader may build on
// each entry as it comes and needs no walk of its own. The walk stops at the
// first fault; the entries lie at rising offsets, so what lies before an
// entry's end is never read again.
struct CheckedEntry {
    EntryView view;
    size_t depth; // 0 for an entry directly in the book
    size_t titleLength;
    size_t textLength;
    uint32_t end; // just past the entry's text
};
struct CheckedWalk {
    EntryWalk walk{nullptr, 0, {}};
    uint32_t tableOffset = 0;
    size_t deepest = 0;
    uint32_t earliest = 0; // the soonest the next entry may begin
    uint32_t from = 0;     // the entry whose offset led to the next one, 0 for the book
    BookFault fault = {BookFaultKind::None, 0, 0};
};
// Checks the name and the description and fills view; their fault, or None.
// Needs a frame that passed CheckFrame.
BookFault BeginCheckedWalk(const uint8_t* image, size_t size, size_t deepest, BodyView* view,
                           CheckedWalk* walk);
// The next entry, sound; false once every entry has been visited, or at the
// first fault (walk->fault says which).
bool NextCheckedEntry(CheckedWalk* walk, CheckedEntry* entry);

// --- encoding ---------------------------------------------------------------
// A book source tells the encoder about one book's tree. It provides:
//   using Node = ...;                         cheap handle, Node{} is "none"
//   std::string_view Name() const;            the book title
//   std::string_view Description() const;     "" when the book has none
//   Node FirstChild(Node parent) const;       parent Node{} is the book itself
//   Node Next(Node node) const;
//   std::string_view Title(Node node) const;  may be valid only until the next call
//   std::string_view Text(Node node) const;   "" when the node has none
//   int32_t Kind(Node node) const;
// Titles and texts must not contain a zero byte. Names and titles longer than
// kMaxTitleLength are written as their first kMaxTitleLength bytes.

// Size of header plus body, the part that is written in one piece.
template <class Source> size_t MeasureImage(const Source& source);
// Fills image (MeasureImage bytes) with header and plain body; the totalSize
// and tableOffset fields stay 0 until the whole file is written.
template <class Source> void WriteImage(const Source& source, uint8_t* image, bool passwordFlag);
// The same bytes WriteImage makes, but with totalSize and tableOffset filled
// in, handed to sink(uint8_t* piece, size_t length) piece by piece in the
// file's order (the sink may change a piece's bytes), so that no image of
// the whole book is ever held: a first walk measures each entry with all
// that lies below it, a few bytes an entry, and the second writes. False
// as soon as the sink returns false, or when the walks disagree (a source
// that stopped halfway).
template <class Source, class Sink>
bool StreamImage(const Source& source, bool passwordFlag, Sink&& sink);
// Counts the plain body into counts, then scrambles it with the adjusted key.
void SealImage(uint8_t* image, size_t imageSize, const PasswordKey& key, uint32_t counts[256]);
// The 1028 bytes that follow the image on disk.
void WriteTableBlock(const uint32_t counts[256], uint8_t block[kTableBlockSize]);

// Whole file in memory, as the saver writes it (tests, seeds, benchmarks).
template <class Source>
std::vector<uint8_t> EncodeBook(const Source& source, const PasswordKey& key);

#include "bookcodec_encode.inl"
