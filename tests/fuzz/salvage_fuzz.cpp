// libFuzzer target over salvage: whatever the input, salvage ends, and the
// book it would write is sound by the loader's checks and holds exactly the
// tree salvage found.
#include "books/bookcodec.h"
#include "recover.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void Require(bool condition)
{
    if (!condition)
        abort();
}

// Seeds with a password carry it in the reserved header bytes.
PasswordKey KeyFromInput(const uint8_t* data, size_t size)
{
    PasswordKey key = {};
    if (size >= kHeaderSize)
        memcpy(key.bytes, data + kPasswordFlagOffset + 1, kKeySize);
    return key;
}

void RequireSoundCopy(const Book& book, const PasswordKey& key)
{
    std::vector<uint8_t> file = EncodeBook(book, key);
    Require(FindFrameFault(file.data(), file.size()).kind == BookFaultKind::None);
    Require(UnscrambleBody(file.data(), file.size(), key));
    BodyView body;
    Require(FindBodyFault(file.data(), file.size(), kDeepestEntryDepth, &body).kind ==
            BookFaultKind::None);
    Book again = Book::FromImage(file.data(), body);
    std::vector<uint32_t> order, orderAgain;
    VisitSubtree(book, 0, [&](uint32_t node, size_t) { order.push_back(node); });
    VisitSubtree(again, 0, [&](uint32_t node, size_t) { orderAgain.push_back(node); });
    Require(order.size() == orderAgain.size());
    for (size_t i = 0; i < order.size(); i++) {
        const BookNode& was = book[order[i]];
        const BookNode& is = again[orderAgain[i]];
        Require(was.kind == is.kind && was.text == is.text &&
                was.title.substr(0, kMaxTitleLength) == is.title);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const PasswordKey& key : {PasswordKey{}, KeyFromInput(data, size)}) {
        Recovery recovery = RecoverBook(data, size, key, "fuzz.qy");
        if (recovery.outcome == Recovery::Sound || recovery.outcome == Recovery::Salvaged)
            RequireSoundCopy(recovery.book, key);
    }
    return 0;
}
