// The encoder's templates, included at the end of bookcodec.h.
#pragma once

#include <algorithm>
#include <cstring>

namespace codec_detail {

inline std::string_view CutTitle(std::string_view title)
{
    return title.substr(0, kMaxTitleLength);
}

// Copies the string and its zero byte; returns the position after them.
inline uint8_t* PutString(uint8_t* at, std::string_view text)
{
    if (!text.empty())
        memcpy(at, text.data(), text.size());
    at[text.size()] = 0;
    return at + text.size() + 1;
}

// Calls visit(node, depth) for every node of the book in tree order, each
// section before its children; depth 0 is directly in the book. Keeps its own
// stack of open sections, so a deep tree needs no deep call stack.
template <class Source, class Visit> void VisitNodes(const Source& source, Visit&& visit)
{
    using Node = typename Source::Node;
    std::vector<Node> open;
    Node node = source.FirstChild(Node{});
    for (;;) {
        if (node == Node{}) {
            if (open.empty())
                return;
            node = source.Next(open.back());
            open.pop_back();
            continue;
        }
        visit(node, open.size());
        Node child = source.FirstChild(node);
        if (child != Node{}) {
            open.push_back(node);
            node = child;
        } else {
            node = source.Next(node);
        }
    }
}

} // namespace codec_detail

template <class Source> size_t MeasureImage(const Source& source)
{
    size_t size = kHeaderSize + codec_detail::CutTitle(source.Name()).size() + 1 +
                  source.Description().size() + 1;
    codec_detail::VisitNodes(source, [&](typename Source::Node node, size_t) {
        size += kEntryFixedSize + codec_detail::CutTitle(source.Title(node)).size() + 1 +
                source.Text(node).size() + 1;
    });
    return size;
}

template <class Source> void WriteImage(const Source& source, uint8_t* image, bool passwordFlag)
{
    memcpy(image, "TREE", 4);
    memset(image + 4, 0, kHeaderSize - 4);
    image[kPasswordFlagOffset] = passwordFlag ? 1 : 0;
    uint8_t* at =
        codec_detail::PutString(image + kHeaderSize, codec_detail::CutTitle(source.Name()));
    at = codec_detail::PutString(at, source.Description());

    // For each depth of the current path, the offset of the entry written
    // last there: the parent of deeper entries and the previous sibling of
    // the next entry at that depth.
    std::vector<uint32_t> lastAt;
    codec_detail::VisitNodes(source, [&](typename Source::Node node, size_t depth) {
        uint32_t offset = static_cast<uint32_t>(at - image);
        uint32_t parent = depth == 0 ? 0 : lastAt[depth - 1];
        if (lastAt.size() == depth) {
            lastAt.push_back(0);
            if (parent != 0)
                PutUint32(image + parent + offsetof(FileNodeEntry, childOffset), offset);
        } else {
            lastAt.resize(depth + 1);
        }
        uint32_t prev = lastAt[depth];
        if (prev != 0)
            PutUint32(image + prev + offsetof(FileNodeEntry, nextOffset), offset);
        PutEntryFields(at,
                       FileNodeEntry{parent, prev, 0, 0, static_cast<uint32_t>(source.Kind(node))});
        at = codec_detail::PutString(at + kEntryFixedSize,
                                     codec_detail::CutTitle(source.Title(node)));
        at = codec_detail::PutString(at, source.Text(node));
        lastAt[depth] = offset;
    });
}

namespace codec_detail {

// Collects the bytes of a streamed image into pieces of kStreamPiece.
template <class Sink> class PieceWriter {
  public:
    static constexpr size_t kStreamPiece = 1u << 20;
    explicit PieceWriter(Sink& sink) : sink_(sink), piece_(kStreamPiece) {}
    bool Put(const void* bytes, size_t length)
    {
        const uint8_t* from = static_cast<const uint8_t*>(bytes);
        while (length > 0) {
            size_t room = std::min(length, kStreamPiece - used_);
            memcpy(piece_.data() + used_, from, room);
            used_ += room;
            from += room;
            length -= room;
            written_ += room;
            if (used_ == kStreamPiece && !Flush())
                return false;
        }
        return true;
    }
    bool PutString(std::string_view text)
    {
        const uint8_t zero = 0;
        return Put(text.data(), text.size()) && Put(&zero, 1);
    }
    bool Flush()
    {
        bool taken = used_ == 0 || sink_(piece_.data(), used_);
        used_ = 0;
        return taken;
    }
    size_t Written() const
    {
        return written_;
    }

  private:
    Sink& sink_;
    std::vector<uint8_t> piece_;
    size_t used_ = 0;
    size_t written_ = 0;
};

constexpr uint32_t kHasNext = 0x80000000u;  // the entry has a next sibling
constexpr uint32_t kHasChild = 0x40000000u; // and children
constexpr uint32_t kBranchBytes = 0x3FFFFFFFu;

template <class Source> uint32_t EntryBytes(const Source& source, typename Source::Node node)
{
    return static_cast<uint32_t>(kEntryFixedSize + CutTitle(source.Title(node)).size() + 1 +
                                 source.Text(node).size() + 1);
}

// For each entry in tree order: its bytes with those of all below it, and
// whether it has a next sibling and children; the bytes of all entries
// into *total. False when a branch would not fit the format's offsets.
template <class Source>
bool MeasureBranches(const Source& source, std::vector<uint32_t>* branches, uint64_t* total)
{
    *total = 0;
    std::vector<size_t> open;     // the entries of the path down to the last one
    std::vector<size_t> lastAt;   // the entry seen last at each depth, under its parent
    std::vector<size_t> parentOf; // of lastAt's entries
    const size_t none = size_t(-1);
    bool fits = true;
    auto close = [&] {
        size_t entry = open.back();
        open.pop_back();
        if (!open.empty()) {
            uint64_t sum = uint64_t(branches->at(open.back()) & kBranchBytes) +
                           ((*branches)[entry] & kBranchBytes);
            fits = fits && sum <= kBranchBytes;
            (*branches)[open.back()] =
                ((*branches)[open.back()] & ~kBranchBytes) | uint32_t(sum & kBranchBytes);
        }
    };
    VisitNodes(source, [&](typename Source::Node node, size_t depth) {
        while (open.size() > depth)
            close();
        size_t parent = depth == 0 ? none : open.back();
        if (parent != none)
            (*branches)[parent] |= kHasChild;
        if (lastAt.size() <= depth) {
            lastAt.resize(depth + 1, none);
            parentOf.resize(depth + 1, none);
        }
        if (lastAt[depth] != none && parentOf[depth] == parent)
            (*branches)[lastAt[depth]] |= kHasNext;
        uint32_t bytes = EntryBytes(source, node);
        fits = fits && bytes <= kBranchBytes;
        *total += bytes;
        branches->push_back(bytes);
        lastAt[depth] = branches->size() - 1;
        parentOf[depth] = parent;
        open.push_back(branches->size() - 1);
    });
    while (!open.empty())
        close();
    return fits;
}

} // namespace codec_detail

template <class Source, class Sink>
bool StreamImage(const Source& source, bool passwordFlag, Sink&& sink)
{
    using namespace codec_detail;
    std::vector<uint32_t> branches;
    uint64_t entries = 0;
    if (!MeasureBranches(source, &branches, &entries))
        return false;
    uint64_t imageSize = kHeaderSize + CutTitle(source.Name()).size() + 1 +
                         source.Description().size() + 1 + entries;
    if (imageSize + kTableBlockSize > 0xFFFFFFFFu)
        return false;
    PieceWriter<Sink> out(sink);
    uint8_t header[kHeaderSize] = {'T', 'R', 'E', 'E'};
    PutUint32(header + kTotalSizeOffset, uint32_t(imageSize + kTableBlockSize));
    PutUint32(header + kTableOffsetOffset, uint32_t(imageSize));
    header[kPasswordFlagOffset] = passwordFlag ? 1 : 0;
    bool whole = out.Put(header, sizeof header) && out.PutString(CutTitle(source.Name())) &&
                 out.PutString(source.Description());

    // As WriteImage keeps them: the offset of the entry written last at each
    // depth of the current path.
    std::vector<uint32_t> lastAt;
    size_t entry = 0;
    VisitNodes(source, [&](typename Source::Node node, size_t depth) {
        if (!whole)
            return;
        uint32_t bytes = EntryBytes(source, node);
        if (entry == branches.size() || depth > lastAt.size()) {
            whole = false;
            return;
        }
        uint32_t branch = branches[entry++];
        uint32_t offset = uint32_t(out.Written());
        uint32_t parent = depth == 0 ? 0 : lastAt[depth - 1];
        if (lastAt.size() == depth)
            lastAt.push_back(0);
        else
            lastAt.resize(depth + 1);
        uint32_t prev = lastAt[depth];
        FileNodeEntry fields{parent, prev, branch & kHasNext ? offset + (branch & kBranchBytes) : 0,
                             branch & kHasChild ? offset + bytes : 0,
                             static_cast<uint32_t>(source.Kind(node))};
        uint8_t fixed[kEntryFixedSize];
        PutEntryFields(fixed, fields);
        whole = out.Put(fixed, sizeof fixed) && out.PutString(CutTitle(source.Title(node))) &&
                out.PutString(source.Text(node));
        lastAt[depth] = offset;
    });
    return whole && entry == branches.size() && out.Written() == imageSize && out.Flush();
}

template <class Source>
std::vector<uint8_t> EncodeBook(const Source& source, const PasswordKey& key)
{
    size_t imageSize = MeasureImage(source);
    std::vector<uint8_t> file(imageSize + kTableBlockSize);
    WriteImage(source, file.data(), !KeyIsBlank(key));
    uint32_t counts[256];
    SealImage(file.data(), imageSize, key, counts);
    WriteTableBlock(counts, file.data() + imageSize);
    PutUint32(file.data() + kTotalSizeOffset, static_cast<uint32_t>(file.size()));
    PutUint32(file.data() + kTableOffsetOffset, static_cast<uint32_t>(imageSize));
    return file;
}
