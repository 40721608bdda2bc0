// The names a save gives the files it makes besides the book: the new file
// fits the path buffer or is not made, and the kept copy's name follows the
// path alone, letter case aside.
#include "books/savenames.h"
#include "books/bookcodec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(NewBookFilePath, AddsTheExtensionWhenItFits)
{
    char out[260];
    ASSERT_TRUE(NewBookFilePath("C:\\books\\a.qy", out, sizeof out));
    EXPECT_EQ(std::string(out), std::string("C:\\books\\a.qy") + NewBookFileExtension);
    const size_t room = sizeof out - sizeof NewBookFileExtension; // the longest path that fits
    std::string fits(room, 'p'), tooLong(room + 1, 'p');
    ASSERT_TRUE(NewBookFilePath(fits.c_str(), out, sizeof out));
    EXPECT_EQ(strlen(out), sizeof out - 1);
    out[0] = 'x';
    EXPECT_FALSE(NewBookFilePath(tooLong.c_str(), out, sizeof out));
    EXPECT_STREQ(out, "");
}

// A kept copy and its label differ only in the extension; a path and its
// next attempt never share them.
TEST(KeptCopyFileName, FollowsThePathLetterCaseAsideAndTheAttempt)
{
    char one[kKeptCopyNameSize], two[kKeptCopyNameSize];
    KeptCopyFileName("C:\\Books\\Travel.QY", 0, KeptCopyExtension, one);
    EXPECT_EQ(strlen(one), kKeptCopyNameSize - 1);
    EXPECT_EQ(std::string(one).substr(0, 2), "QY");
    EXPECT_EQ(std::string(one).substr(10), ".tmp");
    EXPECT_EQ(std::string(one).find_first_not_of("0123456789ABCDEF", 2), 10u);
    KeptCopyFileName("c:\\books\\travel.qy", 0, KeptCopyExtension, two);
    EXPECT_STREQ(one, two);
    KeptCopyFileName("C:\\Books\\Travel.QY", 0, KeptLabelExtension, two);
    EXPECT_EQ(std::string(two), std::string(one).substr(0, 10) + ".txt");
    KeptCopyFileName("C:\\Books\\Travel.QY", 1, KeptCopyExtension, two);
    EXPECT_STRNE(one, two);
    const char* others[] = {"C:\\Books\\Travel.QY ", "C:\\Books\\Travel.QX", "D:\\Books\\Travel.QY",
                            "C:\\Books\\Travel\xC9.QY", ""};
    for (const char* other : others) {
        KeptCopyFileName(other, 0, KeptCopyExtension, two);
        EXPECT_STRNE(one, two) << other;
    }
}

// Two books of one name in different folders, or one path and its next
// attempt, never share a copy; the copy and its label differ only in the
// extension, and one book's spellings in letter case share them.
TEST(RecoveryFileName, FollowsThePathAndTheAttempt)
{
    char copy[kRecoveryNameSize], label[kRecoveryNameSize], other[kRecoveryNameSize];
    RecoveryFileName("C:\\Books\\Travel.QY", 0, RecoveryCopyExtension, copy);
    RecoveryFileName("C:\\Books\\Travel.QY", 0, RecoveryLabelExtension, label);
    EXPECT_EQ(std::string(copy).substr(0, 3), "QYR");
    EXPECT_EQ(std::string(copy).find_first_not_of("0123456789ABCDEF", 3), 11u);
    EXPECT_EQ(std::string(copy).substr(11), ".QY");
    EXPECT_EQ(std::string(label), std::string(copy).substr(0, 11) + ".txt");
    RecoveryFileName("c:\\books\\travel.qy", 0, RecoveryCopyExtension, other);
    EXPECT_STREQ(copy, other);
    RecoveryFileName("C:\\Books\\Travel.QY", 1, RecoveryCopyExtension, other);
    EXPECT_STRNE(copy, other);
    RecoveryFileName("D:\\Other\\Travel.QY", 0, RecoveryCopyExtension, other);
    EXPECT_STRNE(copy, other);
    RecoveryFileName("C:\\Books\\Travel.QY", 0xFFFFFFFFu, RecoveryLabelExtension, other);
    EXPECT_EQ(strlen(other), kRecoveryNameSize - 1);
}

TEST(IsBookFileStart, AcceptsWhatASaveBeginsWith)
{
    const uint8_t book[] = {'T', 'R', 'E', 'E', 0, 0};
    for (size_t length = 0; length <= 4; length++)
        EXPECT_TRUE(IsBookFileStart(book, length)) << length;
    const uint8_t text[] = {'T', 'R', 'e', 'E'};
    EXPECT_FALSE(IsBookFileStart(text, 4));
    EXPECT_FALSE(IsBookFileStart(text + 2, 1));
}

} // namespace
