// Save to file in the code page or in UTF-8, picked in the Save dialog's
// file-type list: the type offered first follows the last choice, kept in
// the registry beside the settings, and a note that came in from a UTF-8
// file offers UTF-8 first.
#include "notetests.h"

#include <string>
#include <vector>

namespace {

const int kFileTypes = 0x470; // cmb1, the Save dialog's file-type list

// In code page 1252, the tests' code page, and in UTF-8.
const char kText[] = "Caf\xE9 \x97 na\xEFve\r\nline two";
const char kUtf8[] = "Caf\xC3\xA9 \xE2\x80\x94 na\xC3\xAFve\r\nline two";

class NoteEncodingTest : public SongsBookTest {
  protected:
    NoteEncodingTest() : SongsBookTest(kText) {}
    void SetUp() override
    {
        DeleteSettingsKey();
        SongsBookTest::SetUp();
    }

    // Saves the selected note to path, picking the file type (counted from
    // 1; 0: the one offered); gives the one offered first.
    int Save(const std::string& path, int type)
    {
        int offered = 0;
        DialogAnswerer answerer;
        answerer.Handle([&](HWND dialog) {
            HWND types = GetDlgItem(dialog, kFileTypes);
            offered = (int)SendMessageA(types, CB_GETCURSEL, 0, 0) + 1;
            // As a pick in the list tells the dialog: the change, then the end.
            if (type) {
                SendMessageA(types, CB_SETCURSEL, type - 1, 0);
                for (WORD code : {CBN_SELCHANGE, CBN_SELENDOK})
                    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kFileTypes, code), (LPARAM)types);
            }
            ChooseFileAnswer(path)(dialog);
        });
        answerer.Press(IDOK);
        EXPECT_EQ(SaveNoteToFile(Main().window, 0, 0), 1);
        EXPECT_EQ(answerer.shown.size(), 2u);
        if (answerer.shown.size() == 2u) {
            EXPECT_EQ(answerer.shown[1].text, Format("Note is saved to text file:\n%s", path));
        }
        return offered;
    }

    // Loads the bytes into the selected note as Load from file does.
    void Load(const std::string& bytes)
    {
        std::string path = TestFolder() + "\\loaded.txt";
        ASSERT_TRUE(WriteWholeFile(path, bytes));
        DialogAnswerer answerer;
        answerer.Handle(ChooseFileAnswer(path));
        answerer.Press(IDOK);
        LoadNoteFromFile(Main().window, 0, 0);
        ASSERT_EQ(answerer.shown.size(), 2u);
        SelectItem(other);
        SelectItem(note);
    }
};

TEST_F(NoteEncodingTest, TheFileTypesAreTheCodePageAndUtf8)
{
    std::vector<std::string> types;
    DialogAnswerer answerer;
    answerer.Handle([&](HWND dialog) {
        HWND list = GetDlgItem(dialog, kFileTypes);
        int count = (int)SendMessageA(list, CB_GETCOUNT, 0, 0);
        for (int index = 0; index < count; index++) {
            char text[128] = "";
            SendMessageA(list, CB_GETLBTEXT, index, (LPARAM)text);
            types.push_back(text);
        }
        PressButton(dialog, IDCANCEL);
    });
    EXPECT_EQ(SaveNoteToFile(Main().window, 0, 0), 0);
    EXPECT_EQ(types, (std::vector<std::string>{"Text files", "All files", "Text files (UTF-8)",
                                               "All files (UTF-8)"}));
    EXPECT_EQ(StoredSetting("SaveToFileUtf8"), "<missing>") << "a cancel chooses nothing";
}

// Each save in turn, on one note: the type picked, the bytes written, and
// what is offered first and stored afterwards.
TEST_F(NoteEncodingTest, EachSaveWritesItsEncodingAndTheNextOffersTheSame)
{
    const struct {
        const char* name;
        int picked; // 0: the one offered
        int offered;
        const char* bytes;
        const char* stored;
    } saves[] = {
        {"a first save offers the code page", 0, 1, kText, "0"},
        {"UTF-8 picked", 3, 1, kUtf8, "1"},
        {"UTF-8 offered after it", 0, 3, kUtf8, "1"},
        {"all files in UTF-8", 4, 3, kUtf8, "1"},
        {"the code page picked again", 2, 3, kText, "0"},
        {"the code page offered after it", 0, 1, kText, "0"},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.name);
        std::string path = TestFolder() + "\\saved.txt";
        DeleteFileA(path.c_str());
        EXPECT_EQ(Save(path, save.picked), save.offered);
        EXPECT_TRUE(ReadWholeFile(path) == save.bytes) << ReadWholeFile(path);
        EXPECT_EQ(StoredSetting("SaveToFileUtf8"), save.stored);
        EXPECT_STREQ(note->text, kText) << "the note stays in the code page";
    }
}

// A note that came in from a UTF-8 file offers UTF-8 first, whatever the
// last choice was; one that came in from a code page file offers the last
// choice.
TEST_F(NoteEncodingTest, ANoteFromAUtf8FileOffersUtf8First)
{
    const struct {
        const char* name;
        std::string file;
        const char* lastChoice;
        int offered;
    } cases[] = {
        {"UTF-8, code page last", kUtf8, "0", 3},
        {"UTF-8 with its mark", std::string("\xEF\xBB\xBF") + kUtf8, "0", 3},
        {"code page, code page last", kText, "0", 1},
        {"code page, UTF-8 last", kText, "1", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.file);
        ASSERT_STREQ(note->text, kText);
        SaveFlagSetting("SaveToFileUtf8", c.lastChoice[0] == '1');
        std::string path = TestFolder() + "\\again.txt";
        DeleteFileA(path.c_str());
        EXPECT_EQ(Save(path, 0), c.offered);
        EXPECT_TRUE(ReadWholeFile(path) == (c.offered == 3 ? kUtf8 : kText));
        EXPECT_NE(other->fromUtf8File, true) << "only the note loaded";
    }
}

} // namespace
