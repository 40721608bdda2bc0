// Running out of memory in the middle of a load or a save: every allocation
// of the walks is made to fail in turn, and each time the user gets the
// no-memory message, the tree and the file stay as they were, and nothing
// is thrown at the message loop.
#include "booktests.h"

#include <cstdlib>
#include <new>

namespace {

// While armed, the armed-th allocation through operator new from then on
// fails as an exhausted heap makes it fail; one failure disarms it.
int FailAt;
int Allocations;
bool HasFailed;

void Arm(int nth)
{
    Allocations = 0;
    HasFailed = false;
    FailAt = nth;
}

} // namespace

void* operator new(size_t size)
{
    if (FailAt && ++Allocations == FailAt) {
        FailAt = 0;
        HasFailed = true;
        throw std::bad_alloc();
    }
    void* block = malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    return block;
}

void operator delete(void* block) noexcept
{
    free(block);
}

void operator delete(void* block, size_t) noexcept
{
    free(block);
}

namespace {

class NoMemoryTest : public OrganiserTest {};

// Sections nested twelve deep, a note at each level: the walks keep a
// stack that grows on the way down.
MemoryBook NestedBook()
{
    MemoryBook book{"Nested", "deep", {}};
    for (size_t depth = 0; depth < 12; depth++) {
        book.entries.push_back({kEntrySection, "level " + std::to_string(depth), "", depth});
        book.entries.push_back({kEntryNote, "note", "text", depth + 1});
    }
    return book;
}

std::string Format(const char* format, const std::string& first, const std::string& second = "")
{
    char text[1100];
    wsprintfA(text, format, first.c_str(), second.c_str());
    return text;
}

void ExpectNoMemoryMessage(const DialogAnswerer& answerer, const std::string& text)
{
    ASSERT_EQ(answerer.shown.size(), 1u);
    EXPECT_EQ(answerer.shown[0].text, text);
    EXPECT_EQ(answerer.shown[0].caption, "Quillory");
    EXPECT_EQ(answerer.shown[0].icon, 0u);
    EXPECT_EQ(answerer.shown[0].buttons, (UINT)MB_OK);
    EXPECT_EQ(answerer.shown[0].owner, Main().window);
}

TEST_F(NoMemoryTest, EveryFailedAllocationOfALoadIsReportedAndAddsNothing)
{
    std::string path = TestFolder() + "\\nested.qy";
    WriteBook(path, NestedBook());
    int failures = 0;
    for (int nth = 1;; nth++) {
        SCOPED_TRACE("allocation " + std::to_string(nth));
        DiscardAllBooks();
        DialogAnswerer answerer;
        answerer.Press(IDOK);
        answerer.Press(IDOK);
        Arm(nth);

        bool loaded = LoadBook(path.c_str(), false);
        FailAt = 0;
        if (!HasFailed) {
            ASSERT_TRUE(loaded);
            EXPECT_TRUE(answerer.shown.empty());
            EXPECT_TRUE(TreeBook(FindBook("Nested")) == NestedBook());
            break;
        }
        failures++;
        EXPECT_FALSE(loaded);
        EXPECT_EQ(BookCount(), 0);
        ExpectNoMemoryMessage(answerer,
                              Format("File: %s\n\nNot enough memory to read this file.", path));
    }
    EXPECT_GT(failures, 0) << "the load made no allocation that could fail";
}

TEST_F(NoMemoryTest, EveryFailedAllocationOfASaveIsReportedAndKeepsTheFile)
{
    std::string path = TestFolder() + "\\nested.qy";
    std::string bytes = WriteBook(path, MemoryBook{"Nested", "old", {}});
    int failures = 0;
    for (int nth = 1;; nth++) {
        SCOPED_TRACE("allocation " + std::to_string(nth));
        DiscardAllBooks();
        HTREEITEM item = AddTreeBook(NestedBook(), path);
        BookOf(item)->modified = 1;
        DialogAnswerer answerer;
        answerer.Press(IDOK);
        answerer.Press(IDOK);
        Arm(nth);
        SaveAllBooks(Main().window);
        FailAt = 0;
        EXPECT_TRUE(TempCopies().empty());
        if (!HasFailed) {
            EXPECT_TRUE(answerer.shown.empty());
            EXPECT_EQ(BookOf(item)->modified, 0);
            std::string written = ReadWholeFile(path);
            EXPECT_TRUE(written == AsBytes(EncodeMemoryBook(NestedBook(), PasswordKey{})));
            break;
        }
        failures++;
        EXPECT_EQ(BookOf(item)->modified, 1);
        ExpectFileIs(path, bytes);
        ExpectNoMemoryMessage(answerer, Format(SaveAllMessages.noMemory, path, "Nested"));
    }
    EXPECT_GT(failures, 0) << "the save made no allocation that could fail";
}

} // namespace
