// The organiser's loader and saver on the golden books of tests/fixtures/,
// whose bytes come from the format's description and not from the codec:
// each opens through the real loader (the password typed into its prompt)
// with every title, text, kind and level, and Save writes it back byte for
// byte.
#include "booktests.h"
#include "goldenbooks.h"

#include <string>

namespace {

class GoldenBooksTest : public OrganiserTest {
  protected:
    // A copy of the golden book in the test's folder, so the test writes to
    // its own file; the fixture's bytes in *bytes.
    static std::string CopyOf(const GoldenBook& golden, std::string* bytes)
    {
        *bytes = ReadWholeFile(WindowsPath(std::string(QY_FIXTURES_DIR) + "/" + golden.file));
        EXPECT_FALSE(bytes->empty()) << golden.file;
        std::string path = TestFolder() + "\\" + golden.file;
        EXPECT_TRUE(WriteWholeFile(path, *bytes)) << path;
        return path;
    }
    // Opens the book as the Open command does, typing its password when the
    // loader asks for one; the loaded book's record, or NULL.
    static NodeRecord* Open(const GoldenBook& golden, const std::string& path)
    {
        DialogAnswerer answerer;
        answerer.Handle(TypePassword(golden.password));
        if (!LoadBook(path.c_str(), false))
            return NULL;
        EXPECT_EQ(answerer.shown.size(), golden.password.empty() ? 0u : 1u);
        EXPECT_EQ(answerer.unanswered, 0);
        return FirstBookRecord();
    }
};

TEST_F(GoldenBooksTest, TheLoaderReadsEveryTitleTextKindAndLevel)
{
    for (const GoldenBook& golden : GoldenBooks()) {
        SCOPED_TRACE(golden.file);
        DiscardAllBooks();
        std::string bytes;
        std::string path = CopyOf(golden, &bytes);
        NodeRecord* record = Open(golden, path);
        ASSERT_NE(record, nullptr);
        MemoryBook loaded = TreeBook(record);
        EXPECT_EQ(loaded.name, golden.book.name);
        EXPECT_EQ(loaded.description, golden.book.description);
        ASSERT_EQ(loaded.entries.size(), golden.book.entries.size());
        for (size_t i = 0; i < loaded.entries.size(); i++) {
            const MemoryEntry& got = loaded.entries[i];
            const MemoryEntry& expected = golden.book.entries[i];
            EXPECT_EQ(got.kind, expected.kind) << "entry " << i;
            EXPECT_EQ(got.title, expected.title) << "entry " << i;
            EXPECT_TRUE(got.text == expected.text) << "entry " << i;
            EXPECT_EQ(got.depth, expected.depth) << "entry " << i;
        }

        // The tree shows the book and, opened, its first level in the file's order.
        EXPECT_EQ(ItemText(Store().tree, record->item), golden.book.name);
        HTREEITEM item = NextItem(record->item, TVGN_CHILD);
        for (const MemoryEntry& entry : golden.book.entries) {
            if (entry.depth != 0)
                continue;
            EXPECT_EQ(ItemText(Store().tree, item), entry.title);
            item = NextItem(item, TVGN_NEXT);
        }
        EXPECT_EQ(item, (HTREEITEM)NULL) << "an item the file does not hold";

        BookRecord* book = BookOf(record);
        EXPECT_EQ(book->hasPassword, golden.password.empty() ? 0 : 1);
        EXPECT_EQ(std::string((const char*)book->passwordKey.bytes, kKeySize),
                  golden.password + std::string(kKeySize - golden.password.size(), '\0'));
        EXPECT_EQ(book->fileSize, bytes.size());
        EXPECT_EQ(book->modified, 0);
        ExpectFileIs(path, bytes);
    }
}

TEST_F(GoldenBooksTest, SaveWritesEachBackByteForByte)
{
    for (const GoldenBook& golden : GoldenBooks()) {
        SCOPED_TRACE(golden.file);
        DiscardAllBooks();
        std::string bytes;
        std::string path = CopyOf(golden, &bytes);
        NodeRecord* record = Open(golden, path);
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(DeleteFileA(path.c_str()));
        BookOf(record)->modified = 1;
        DialogAnswerer answerer;
        SaveAllBooks(Main().window);
        EXPECT_TRUE(answerer.shown.empty());
        EXPECT_EQ(BookOf(record)->modified, 0);
        std::string written = ReadWholeFile(path);
        EXPECT_EQ(written.size(), bytes.size());
        EXPECT_TRUE(written == bytes) << "written again with other bytes";
    }
}

} // namespace
