// Running the real qybook from the host tests: its exit status and what it
// printed, in a folder of the test's own.
#pragma once

#include "books/bookcodec.h"
#include "../support/memorybook.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

struct QybookRun {
    int status;
    std::string out;
    std::string err;
};

// A folder of its own for each test, removed when the test ends.
class QybookTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qybook-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override
    {
        std::filesystem::remove_all(folder_);
    }

    std::string Path(const std::string& name) const
    {
        return (folder_ / name).string();
    }

    static std::string Quoted(const std::string& argument)
    {
        std::string quoted = "'";
        for (char c : argument)
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted + "'";
    }

    // qybook with the arguments, input on its standard input.
    QybookRun Run(const std::vector<std::string>& arguments, const std::string& input = "") const
    {
        return RunWithin(0, arguments, input);
    }
    // The same, ended after seconds (unless 0), for a run that might not end
    // of itself: its status is then 124.
    QybookRun RunWithin(int seconds, const std::vector<std::string>& arguments,
                        const std::string& input = "") const
    {
        Write("stdin", input);
        std::string command = seconds ? "timeout -k 5 " + std::to_string(seconds) + " " : "";
        command += "env LC_ALL=" + Quoted(locale_) + " " + Quoted(QYBOOK_EXE);
        for (const std::string& argument : arguments)
            command += " " + Quoted(argument);
        command += " <" + Quoted(Path("stdin")) + " >" + Quoted(Path("stdout")) + " 2>" +
                   Quoted(Path("stderr"));
        int result = std::system(command.c_str());
        return {WIFEXITED(result) ? WEXITSTATUS(result) : -1, Read("stdout"), Read("stderr")};
    }

    void Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    void WriteBook(const std::string& name, const MemoryBook& book,
                   const PasswordKey& key = PasswordKey{}) const
    {
        std::vector<uint8_t> file = EncodeMemoryBook(book, key);
        Write(name, std::string(file.begin(), file.end()));
    }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    bool Exists(const std::string& name) const
    {
        return std::filesystem::exists(folder_ / name);
    }
    // The book in the file as the loader reads it; fails the test unless sound.
    MemoryBook ReadBook(const std::string& name, const PasswordKey& key = PasswordKey{}) const
    {
        std::string bytes = Read(name);
        std::vector<uint8_t> image(bytes.begin(), bytes.end());
        MemoryBook book;
        EXPECT_EQ(DecodeMemoryBook(image, key, &book), Decoded::Book) << name;
        return book;
    }

    std::filesystem::path folder_;
    // The locale qybook runs in: its character set decides how it prints.
    std::string locale_ = "C";
};

#include "book.h"

// A book of qybook's as the tests' books are held: entries in tree order.
inline MemoryBook ToMemoryBook(const Book& book)
{
    MemoryBook memory{std::string(book.Name()), std::string(book.Description()), {}};
    VisitSubtree(book, 0, [&](uint32_t node, size_t depth) {
        if (node != 0)
            memory.entries.push_back({book[node].kind, std::string(book[node].title),
                                      std::string(book[node].text), depth - 1});
    });
    return memory;
}

// The file of a book with its body changed after encoding and its byte
// counts made to fit again, so that only the body checks can find the change.
template <class Change> std::vector<uint8_t> ForgedBook(const MemoryBook& book, Change change)
{
    std::vector<uint8_t> file = EncodeMemoryBook(book, PasswordKey{});
    EXPECT_TRUE(UnscrambleBody(file.data(), file.size(), PasswordKey{}));
    BodyView body;
    EXPECT_TRUE(CheckBody(file.data(), file.size(), &body));
    change(file, body.firstEntry);
    uint32_t counts[256];
    size_t imageSize = file.size() - kTableBlockSize;
    SealImage(file.data(), imageSize, PasswordKey{}, counts);
    WriteTableBlock(counts, file.data() + imageSize);
    return file;
}
