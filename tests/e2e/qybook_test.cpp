// qybook.exe as a Windows user runs it: an export whose titles are names
// Windows refuses or changes (CON, aux.txt, trailing dots, titles equal but
// for case) comes back byte for byte, --force replaces a book in one rename,
// and cat writes the stored bytes with their CR LF untouched.
#include "harness.h"
#include "memorybook.h"

#include <gtest/gtest.h>

namespace {

std::string Bytes(const std::vector<uint8_t>& file)
{
    return std::string(file.begin(), file.end());
}

int Qybook(const std::string& arguments, std::string* output, const std::string& input = "")
{
    return RunConsoleProgram(QybookCommand() + " " + arguments, input, output);
}

TEST(QybookExe, ExportsWindowsHostileTitlesAndImportsThemBackByteForByte)
{
    // Wine under the C locale keeps file names ASCII, so these titles are too.
    const MemoryBook book{"Names",
                          "Every title here is hard to name a file after",
                          {{kEntrySection, "CON", "", 0},
                           {kEntryNote, "aux.txt", "reserved\r\nwith an extension", 1},
                           {kEntryNote, "LPT1", "", 1},
                           {kEntryNote, "Same", "upper", 1},
                           {kEntryNote, "same", "lower", 1},
                           {kEntrySection, "dots...", "", 0},
                           {kEntryNote, "a:b|c?", "refused characters", 1},
                           {kEntryNote, "space ", "trailing", 1},
                           {kEntryNote, "nul", "", 0}}};
    const std::string folder = TestFolder();
    const std::string file = Bytes(EncodeMemoryBook(book, PasswordKey{}));
    ASSERT_TRUE(WriteWholeFile(folder + "\\names.qy", file));
    std::string output;
    for (const char* format : {"md", "txt", "json"}) {
        SCOPED_TRACE(format);
        std::string out =
            folder + "\\out-" + format + (std::string(format) == "json" ? ".json" : "");
        ASSERT_EQ(
            Qybook("export \"" + folder + "\\names.qy\" --to \"" + out + "\" --format " + format,
                   &output),
            0)
            << output;
        std::string back = folder + "\\back-" + format + ".qy";
        ASSERT_EQ(Qybook("import \"" + out + "\" --to \"" + back + "\"", &output), 0) << output;
        EXPECT_TRUE(ReadWholeFile(back) == file);
    }
    EXPECT_TRUE(FileExists(folder + "\\out-md\\_CON\\_aux.txt.md"));
    EXPECT_TRUE(FileExists(folder + "\\out-md\\_CON\\same (2).md"));
    EXPECT_TRUE(FileExists(folder + "\\out-md\\dots___\\a_b_c_.md"));
    EXPECT_EQ(ReadWholeFile(folder + "\\out-txt\\_CON\\_aux.txt.txt"),
              "reserved\r\nwith an extension");

    ASSERT_EQ(Qybook("cat \"" + folder + "\\names.qy\" CON/aux.txt", &output), 0);
    EXPECT_EQ(output, "reserved\r\nwith an extension");
    std::string replaced = folder + "\\back-md.qy";
    EXPECT_EQ(Qybook("import \"" + folder + "\\out-json.json\" --to \"" + replaced + "\"", &output),
              6);
    ASSERT_EQ(Qybook("import \"" + folder + "\\out-json.json\" --to \"" + replaced +
                         "\" --force --password-stdin",
                     &output, "secret\n"),
              0)
        << output;
    EXPECT_TRUE(ReadWholeFile(replaced) ==
                Bytes(EncodeMemoryBook(book, MakePasswordKey("secret"))));
    EXPECT_EQ(Qybook("check \"" + replaced + "\" --password-stdin", &output, "secret\n"), 0);
}

} // namespace
