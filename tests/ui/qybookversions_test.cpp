// qybook.exe versions and restore under Wine, on the versions the organiser
// itself kept: qybook finds the organiser's store by the organiser's rule
// (the user's local application data), lists what the organiser's dialog
// lists, and writes a version as a new book, a password book's with its
// password.
#include "booktests.h"

#include <string>
#include <vector>

namespace {

class QybookVersionsTest : public OrganiserTest {
  protected:
    void SaveWithNoteText(const char* text)
    {
        NodeRecord* note = RecordAt(FindBook("Sample"), "zebra note");
        ASSERT_TRUE(note);
        SelectItem(note);
        SetWindowTextA(Editor().textBox, text);
        SendMessageA(Editor().textBox, EM_SETMODIFY, TRUE, 0);
        SaveAllBooks(Main().window);
    }
    std::string Qybook(const std::string& arguments, const std::string& input, int* status)
    {
        std::string output;
        *status = RunConsoleProgram(QybookCommand() + " " + arguments, input, &output, 30000);
        return output;
    }
};

MemoryBook WithNoteText(const std::string& text)
{
    MemoryBook book = SampleBook();
    book.entries[0].text = text;
    return book;
}

TEST_F(QybookVersionsTest, ListsAndRestoresTheOrganisersVersions)
{
    for (const char* password : {"", "basil"}) {
        SCOPED_TRACE(password);
        std::string path = TestFolder() + "\\Sample" + password + ".QY";
        WriteBook(path, SampleBook(), password);
        DialogAnswerer answerer;
        if (*password)
            answerer.Handle(TypePassword(password));
        ASSERT_TRUE(LoadBook(path.c_str(), true));
        SaveWithNoteText("second text");
        SaveWithNoteText("third text");
        std::vector<VersionInfo> versions = ListBookVersions(path.c_str());
        ASSERT_EQ(2u, versions.size());

        int status = -1;
        std::string listed = Qybook("versions \"" + path + "\"", "", &status);
        EXPECT_EQ(0, status) << listed;
        std::string expected;
        for (const VersionInfo& info : versions) {
            char when[VERSION_TIME_SIZE], line[200];
            FormatVersionTime(info.savedTime, when);
            wsprintfA(line, "%u  %s  %u bytes  %u changed, %u added, %u removed%s\n", info.number,
                      when, (unsigned)info.size, info.changed, info.added, info.removed,
                      *password ? "  (password)" : "");
            expected += line;
        }
        // Standard output carries bytes as they are: no CR is added.
        EXPECT_EQ(expected, listed);

        std::string restored = TestFolder() + "\\Restored" + password + ".QY";
        std::string input = std::string(password) + "\n";
        std::string said = Qybook("restore \"" + path + "\" --version 1 --to \"" + restored +
                                      "\" --password-stdin",
                                  input, &status);
        EXPECT_EQ(0, status) << said;
        EXPECT_EQ(Decoded(restored, password), SampleBook());
        // Never over the book.
        std::string before = ReadWholeFile(path);
        said = Qybook("restore \"" + path + "\" --version 2 --to \"" + path + "\" --force", input,
                      &status);
        EXPECT_EQ(6, status) << said;
        ExpectFileIs(path, before);
        EXPECT_EQ(Decoded(path, password), WithNoteText("third text"));
        DiscardAllBooks();
    }
}

} // namespace
