// The encoder's templates, included at the end of bookcodec.h.
#pragma once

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
