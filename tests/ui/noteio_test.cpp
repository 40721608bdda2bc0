// Notes to and from text files through the real file dialogs: which files
// load and each refusal's message, the bytes an export writes, and an
// existing file that survives a failed export.
#include "booktests.h"
#include "notetests.h"

#include <functional>
#include <string>

namespace {

// Compares a shown box with the whole of what it should be. The checks are EXPECTs, so one
// mismatch doesn't hide the others. The owner must be the main window for every box passed here.
void ExpectBox(const ShownDialog& shown, const std::string& text, UINT icon, UINT buttons = MB_OK)
{
    EXPECT_EQ(shown.text, text);
    EXPECT_EQ(shown.caption, "Quillory");
    EXPECT_EQ(shown.icon, icon);
    EXPECT_EQ(shown.buttons, buttons);
    EXPECT_EQ(shown.owner, Main().window);
}

// Every byte a note file may hold: tab to carriage return, then 0x20 to 0xFF;
// asLoaded, as the note holds them once loaded, the lone line feed and
// carriage return each a CR LF pair.
std::string EveryTextByte(bool asLoaded = false)
{
    // In the file form the line feed stands between a tab and a vertical tab, and the carriage
    // return comes just before 0x20, so neither is by chance half of a CR LF pair.
    std::string bytes = asLoaded ? "\t\r\n\v\f\r\n" : "\t\n\v\f\r";
    // The counter is an int because a char type could never pass 0xFF, and the loop would not end.
    for (int c = 0x20; c <= 0xFF; ++c)
        bytes += (char)c;
    // These two breaks are pairs already, so they are the same in the file and in the loaded note.
    return bytes + "\r\nlast line\r\n";
}

// Gives the piece times over, or "" when times is zero or less.
std::string Repeated(const char* piece, int times)
{
    std::string text;
    while (times-- > 0)
        text += piece;
    return text;
}

// Must match the box word for word. It comes second in an import, after the file dialog, and
// before anything is said about the file itself.
const char kReplaceWarning[] =
    "Existing text of note\nwill be replaced with text from file you've selected.";

// The note starts with "old text", and ExpectNoteUntouched looks for those same words, so the two
// must change together.
class NoteFilesTest : public SongsBookTest {
  protected:
    NoteFilesTest() : SongsBookTest("old text") {}
    // Writes the bytes to path and runs the action while this program holds
    // the file open, shared with no one.
    static void WhileHeld(const std::string& path, const char* bytes,
                          const std::function<void()>& action)
    {
        // A failed ASSERT leaves only this helper: the action is then not run, but the calling
        // test goes on. A caller must not take it for granted that the action ran.
        ASSERT_TRUE(WriteWholeFile(path, bytes));
        // The handle lives until the helper returns, so the hold covers the whole action and is
        // over before the caller looks at the file.
        FileHandle held(HoldFile(path));
        ASSERT_TRUE(held.IsOpen());
        action();
    }
    // The note and its book as they were before a refused import.
    void ExpectNoteUntouched()
    {
        // A refused import could leave its trace in any of four places: the text box, its modified
        // flag, the book's flag or the stored text. Each is checked.
        EXPECT_EQ(ControlText(Editor().textBox), "old text");
        EXPECT_EQ(SendMessageA(Editor().textBox, EM_GETMODIFY, 0, 0), 0);
        EXPECT_EQ(BookOf(note)->modified, 0);
        EXPECT_STREQ(note->text, "old text");
    }
};

// --- import ------------------------------------------------------------------------

struct ImportCase {
    const char* name;
    std::string bytes;
    const char* message; // NULL: the file loads
    // Not read when message is NULL, so the cases that load give 0.
    UINT icon;
    // Empty means the note holds the bytes unchanged, which leaves no way to expect an empty note;
    // none is needed, since an empty file is refused.
    std::string text = ""; // what the note then holds, when not the bytes
};

// The size limit lies between 32766 and 32767 bytes and holds for the text after its line feeds
// become pairs: 16383 of them make 32766 bytes and load, while one "x" more makes 32767 and is
// refused, though the file has only 16384 bytes. The zero byte needs the explicit length 5, or the
// string would end at "ab". Literals are split after \x1F and \x08 because the letters that follow
// are hex digits and would be read into the escape.
const ImportCase kImportCases[] = {
    {"32766 bytes", std::string(32765, 'x') + "y", NULL, 0},
    {"32767 bytes", std::string(32767, 'x'), "You cannot load file which size is more than 32 Kb!",
     MB_ICONWARNING},
    {"empty", "", "File you are loading is empty.", MB_ICONWARNING},
    {"a zero byte inside", std::string("ab\0cd", 5), "You are loading non-text file!",
     MB_ICONWARNING},
    {"0x1F inside",
     "ab\x1F"
     "cd",
     "You are loading non-text file!", MB_ICONWARNING},
    {"an escape at the end", "abcd\x1B", "You are loading non-text file!", MB_ICONWARNING},
    {"0x08 at the start",
     "\x08"
     "abcd",
     "You are loading non-text file!", MB_ICONWARNING},
    {"tabs, breaks and 0x7F to 0xFF", EveryTextByte(), NULL, 0, EveryTextByte(true)},
    {"bare line feeds become pairs", "one\ntwo\n\nthree", NULL, 0, "one\r\ntwo\r\n\r\nthree"},
    {"line feeds that fill a note as pairs", std::string(16383, '\n'), NULL, 0,
     Repeated("\r\n", 16383)},
    {"line feeds that pass the limit as pairs", "x" + std::string(16383, '\n'),
     "You cannot load file which size is more than 32 Kb!", MB_ICONWARNING},
    {"a single byte", "z", NULL, 0},
    {"a UTF-8 mark and nothing else", "\xEF\xBB\xBF", "File you are loading is empty.",
     MB_ICONWARNING},
};

TEST_F(NoteFilesTest, EachFileLoadsOrGetsItsMessage)
{
    for (const ImportCase& c : kImportCases) {
        SCOPED_TRACE(c.name);
        // The test framework runs SetUp once per test, not per case, so each round drops the books
        // and builds the fixture again; otherwise a loaded case would leave its text and flags to
        // the next.
        DiscardAllBooks();
        SetUp();
        std::string path = TestFolder() + "\\import.txt";
        ASSERT_TRUE(WriteWholeFile(path, c.bytes));
        DialogAnswerer answerer;
        // Answers are given in the order the dialogs come: the file, the replace warning, then a
        // refusal's message. A file that loads leaves the last one unused.
        answerer.Handle(ChooseFileAnswer(path));
        answerer.Press(IDOK);
        answerer.Press(IDOK);
        LoadNoteFromFile(Main().window, 0, 0);
        // An ASSERT, because the lines below index into the list of shown dialogs.
        ASSERT_EQ(answerer.shown.size(), c.message ? 3u : 2u);
        ExpectBox(answerer.shown[1], kReplaceWarning, MB_ICONWARNING, MB_OKCANCEL);
        EXPECT_EQ(GetFocus(), Editor().textBox);
        if (c.message) {
            ExpectBox(answerer.shown[2], c.message, c.icon);
            ExpectNoteUntouched();
            continue;
        }
        const std::string& text = c.text.empty() ? c.bytes : c.text;
        EXPECT_TRUE(ControlText(Editor().textBox) == text);
        // Loading only fills the text box and marks it modified, yet the book counts as changed at
        // once, before the note has taken the text.
        EXPECT_EQ(SendMessageA(Editor().textBox, EM_GETMODIFY, 0, 0), 1);
        EXPECT_EQ(BookOf(note)->modified, 1);
        SelectItem(other); // the note takes the text at the next selection change
        EXPECT_TRUE(note->text == text);
    }
}

// UTF-8 files come into code page 1252 (the tests' code page), the mark
// dropped; a character 1252 lacks becomes "?", even where a look-alike
// exists, and the status bar counts them. Code page text and bytes that are
// no UTF-8 come in as they are. The caret stands at the start of the text,
// and the status bar says where it is unless it counts the replaced
// characters.
struct Utf8ImportCase {
    const char* name;
    // What the file holds, and what the text box must hold after the load.
    std::string bytes, text;
    const char* status;
};

// The counts are of bytes in the note, not in the file: "Café — naïve" is 12 bytes in code page
// 1252, and 14 with its CR LF, which also starts a second line. In the third case the euro sign
// has a place in 1252, 0x80, so only the omega and the long a become "?" and the count is 2. The
// last two cases are no UTF-8 because a lead byte is followed by a space instead of a continuation
// byte.
const Utf8ImportCase kUtf8ImportCases[] = {
    {"UTF-8 with its mark",
     "\xEF\xBB\xBF"
     "Caf\xC3\xA9 \xE2\x80\x94 na\xC3\xAFve\r\n",
     "Caf\xE9 \x97 na\xEFve\r\n", "Bytes used: 14; Current line: 1 of 2; Current column: 1"},
    {"UTF-8 without a mark", "Caf\xC3\xA9 \xE2\x80\x94 na\xC3\xAFve", "Caf\xE9 \x97 na\xEFve",
     "Bytes used: 12; Current line: 1 of 1; Current column: 1"},
    {"characters 1252 lacks", "\xCE\xA9 ohm, \xE2\x82\xAC euro, \xC4\x81 long a\n",
     "? ohm, \x80 euro, ? long a\r\n", "Characters not in the code page, shown as ?: 2"},
    {"code page 1252 text", "Caf\xE9 \x97 na\xEFve", "Caf\xE9 \x97 na\xEFve",
     "Bytes used: 12; Current line: 1 of 1; Current column: 1"},
    {"bytes that are no UTF-8", "Caf\xC3 \xA9\xC3", "Caf\xC3 \xA9\xC3",
     "Bytes used: 7; Current line: 1 of 1; Current column: 1"},
};

TEST_F(NoteFilesTest, Utf8FilesComeInTheCodePage)
{
    for (const Utf8ImportCase& c : kUtf8ImportCases) {
        SCOPED_TRACE(c.name);
        DiscardAllBooks();
        SetUp();
        // The focus starts on the tree, so the caret position in the status bar can't be left from
        // a text box that already had the focus.
        SetFocus(Store().tree);
        std::string path = TestFolder() + "\\utf8.txt";
        ASSERT_TRUE(WriteWholeFile(path, c.bytes));
        DialogAnswerer answerer;
        answerer.Handle(ChooseFileAnswer(path));
        answerer.Press(IDOK);
        LoadNoteFromFile(Main().window, 0, 0);
        // The file dialog and the warning only: replaced characters are told in the status bar,
        // not in a box of their own.
        EXPECT_EQ(answerer.shown.size(), 2u);
        EXPECT_TRUE(ControlText(Editor().textBox) == c.text) << ControlText(Editor().textBox);
        EXPECT_EQ(SendMessageA(Editor().textBox, EM_GETMODIFY, 0, 0), 1);
        EXPECT_EQ(BookOf(note)->modified, 1);
        // Both start at 1, so a query that wrote nothing would fail the checks for 0.
        DWORD start = 1, end = 1;
        SendMessageA(Editor().textBox, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(end, 0u);
        EXPECT_EQ(StatusText(), c.status);
        EXPECT_TRUE(ReadWholeFile(path) == c.bytes) << "the file is only read";
    }
}

TEST_F(NoteFilesTest, AFileHeldOpenElsewhereIsSaidToBeUnopenableAndLoadsNothing)
{
    std::string path = TestFolder() + "\\held.txt";
    DialogAnswerer answerer;
    answerer.Handle(ChooseFileAnswer(path));
    answerer.Press(IDOK);
    answerer.Press(IDOK);
    // The held file can still be picked in the dialog; the failure shows only after the warning
    // has been accepted, as the order of the boxes below proves.
    WhileHeld(path, "held text", [] { LoadNoteFromFile(Main().window, 0, 0); });
    ASSERT_EQ(answerer.shown.size(), 3u);
    ExpectBox(answerer.shown[1], kReplaceWarning, MB_ICONWARNING, MB_OKCANCEL);
    ExpectBox(answerer.shown[2], Format("Can't open file:\n%s", path), MB_ICONERROR);
    EXPECT_EQ(answerer.unanswered, 0);
    EXPECT_EQ(GetFocus(), Editor().textBox);
    ExpectNoteUntouched();
}

TEST_F(NoteFilesTest, CancellingTheFileOrTheWarningChangesNothing)
{
    std::string path = TestFolder() + "\\new.txt";
    // The file exists and could be loaded, so it is the cancel alone that keeps its text out.
    ASSERT_TRUE(WriteWholeFile(path, "new text"));
    {
        // The block ends this answerer before the next one is made for the second cancel.
        DialogAnswerer answerer;
        answerer.Press(IDCANCEL);
        LoadNoteFromFile(Main().window, 0, 0);
        EXPECT_EQ(answerer.shown.size(), 1u);
    }
    ExpectNoteUntouched();
    DialogAnswerer answerer;
    answerer.Handle(ChooseFileAnswer(path));
    answerer.Press(IDCANCEL);
    LoadNoteFromFile(Main().window, 0, 0);
    ASSERT_EQ(answerer.shown.size(), 2u);
    ExpectBox(answerer.shown[1], kReplaceWarning, MB_ICONWARNING, MB_OKCANCEL);
    ExpectNoteUntouched();
}

// --- export ------------------------------------------------------------------------

// Exports the selected note to path; true when the success message named it.
bool Export(DialogAnswerer& answerer, const std::string& path, bool replacing = false)
{
    // Queues the answers in the order the dialogs appear. A caller whose path already exists must
    // pass replacing, or the save dialog's question would take the OK meant for the closing
    // message.
    answerer.Handle(ChooseFileAnswer(path));
    if (replacing)
        answerer.Press(IDYES); // the save dialog's own question
    // Closes the last box, whether it reports success or an error; callers read an error from
    // answerer.shown.back().
    answerer.Press(IDOK);
    LRESULT result = SaveNoteToFile(Main().window, 0, 0);
    EXPECT_EQ(answerer.unanswered, 0);
    const ShownDialog& last = answerer.shown.back();
    bool saved = last.text == Format("Note is saved to text file:\n%s", path);
    if (saved)
        ExpectBox(last, last.text, MB_ICONINFORMATION);
    // The return value must agree with the message: 1 with the success box, 0 with anything else.
    EXPECT_EQ(result, saved ? 1 : 0);
    return saved;
}

TEST_F(NoteFilesTest, ExportWritesThePendingEditByteForByte)
{
    // This text has a lone line feed and a lone carriage return, which an import would turn into
    // pairs; an export must leave them alone.
    SetWindowTextA(Editor().textBox, EveryTextByte().c_str());
    SendMessageA(Editor().textBox, EM_SETMODIFY, TRUE, 0);
    std::string path = TestFolder() + "\\exported"; // no extension is added
    DialogAnswerer answerer;
    ASSERT_TRUE(Export(answerer, path));
    EXPECT_TRUE(ReadWholeFile(path) == EveryTextByte());
    // The export first stores the pending edit in the note, which is also what marks the book as
    // changed.
    EXPECT_TRUE(note->text == EveryTextByte());
    EXPECT_EQ(BookOf(note)->modified, 1);
}

TEST_F(NoteFilesTest, AnEmptiedNoteGivesAnEmptyFile)
{
    // A note whose text was deleted still counts as exportable: the result is a file of zero
    // bytes, not a refusal.
    SetWindowTextA(Editor().textBox, "");
    SendMessageA(Editor().textBox, EM_SETMODIFY, TRUE, 0);
    std::string path = TestFolder() + "\\empty.txt";
    DialogAnswerer answerer;
    ASSERT_TRUE(Export(answerer, path));
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(ReadWholeFile(path), "");
}

TEST_F(NoteFilesTest, BookFileNamesAreRefused)
{
    // The extension is compared without regard to case and as a whole, so "notes.qyx" passes
    // though it begins with ".qy".
    struct {
        const char* name;
        bool refused;
    } const names[] = {
        {"notes.qy", true}, {"NOTES.QY", true}, {"notes.Qy", true}, {"notes.qyx", false}};
    for (const auto& n : names) {
        SCOPED_TRACE(n.name);
        std::string path = TestFolder() + "\\" + n.name;
        // With no file there beforehand, the save dialog asks nothing about replacing, and
        // FileExists below tells what this export did.
        DeleteFileA(path.c_str());
        DialogAnswerer answerer;
        bool saved = Export(answerer, path);
        EXPECT_EQ(saved, !n.refused);
        EXPECT_EQ(FileExists(path), !n.refused);
        if (n.refused)
            ExpectBox(answerer.shown.back(), "Do not save to files with .QY-extension",
                      MB_ICONERROR);
    }
}

TEST_F(NoteFilesTest, OnlyASelectedNoteWithTextIsExported)
{
    // With a book or a section selected the call gives 0 before any dialog opens, so no answers
    // are queued.
    for (NodeRecord* item : {book, section}) {
        SelectItem(item);
        DialogAnswerer answerer;
        EXPECT_EQ(SaveNoteToFile(Main().window, 0, 0), 0);
        EXPECT_TRUE(answerer.shown.empty());
    }
}

TEST_F(NoteFilesTest, AFileThatCannotBeOpenedKeepsItsBytes)
{
    std::string path = TestFolder() + "\\held.txt";
    DialogAnswerer answerer;
    // Starts as true so that the check below fails if WhileHeld stops before running the export.
    bool saved = true;
    WhileHeld(path, "kept", [&] { saved = Export(answerer, path, true); });
    EXPECT_FALSE(saved);
    ExpectBox(answerer.shown.back(), Format("Can't open file \"%s\" for writing.", path),
              MB_ICONERROR);
    ExpectFileIs(path, "kept");
}

TEST_F(NoteFilesTest, AnExistingFileIsReplacedWhole)
{
    std::string path = TestFolder() + "\\replaced.txt";
    // Far longer than the 8 bytes that replace it, so any tail of the old file would show in the
    // comparison.
    ASSERT_TRUE(WriteWholeFile(path, std::string(50000, 'o')));
    DialogAnswerer answerer;
    ASSERT_TRUE(Export(answerer, path, true));
    ExpectFileIs(path, "old text");
    WIN32_FIND_DATAA found;
    // The search also finds "." and "..", which the directory attribute keeps out of the count. A
    // temporary copy left behind would make it 2.
    HANDLE search = FindFirstFileA((TestFolder() + "\\*").c_str(), &found);
    int files = 0;
    do
        files += !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    while (FindNextFileA(search, &found));
    FindClose(search);
    EXPECT_EQ(files, 1) << "nothing is left beside the file";
}

// QY_FULL_DRIVE names a 1 MiB drive the test script mounts; a filler leaves
// it too little room for the new text, which must not cost the old file,
// nor leave a file where there was none.
TEST_F(NoteFilesTest, AFullDriveKeepsTheOldFileByteForByteAndMakesNoNewOne)
{
    std::string drive = FullDrive();
    if (drive.empty())
        GTEST_SKIP() << "QY_FULL_DRIVE names no small drive to fill";
    std::string root = drive + "\\";
    std::string path = root + "note.txt", filler = root + "filler.bin";
    // Must be larger than the room the filler leaves, or the export would succeed.
    std::string big(NOTE_LIMIT, 'n');
    for (bool existed : {true, false}) {
        SCOPED_TRACE(existed ? "over an existing file" : "to a new file");
        // Both go first: the filler because free space is measured below, the note because the
        // second round needs a drive without it.
        DeleteFileA(filler.c_str());
        DeleteFileA(path.c_str());
        std::string oldBytes = "the old text file\r\n" + std::string(6000, 'k');
        if (existed) {
            // Written before the free space is measured, so the 6019 bytes of the old file are
            // already taken off.
            ASSERT_TRUE(WriteWholeFile(path, oldBytes));
        }
        ULARGE_INTEGER free{};
        ASSERT_TRUE(GetDiskFreeSpaceExA(root.c_str(), &free, NULL, NULL));
        // Keeps the unsigned subtraction below from wrapping round and gives a filler of more than
        // 8192 bytes.
        ASSERT_GT(free.QuadPart, 16384u);
        // Leaves at most about 8 KB: with 1000000 bytes free, the filler takes 991808.
        ASSERT_TRUE(WriteWholeFile(filler, std::string((size_t)free.QuadPart - 8192, 'f')));
        // The edit is typed anew in each round, so both exports start from a pending change.
        SetWindowTextA(Editor().textBox, big.c_str());
        SendMessageA(Editor().textBox, EM_SETMODIFY, TRUE, 0);
        DialogAnswerer answerer;
        EXPECT_FALSE(Export(answerer, path, existed));
        ExpectBox(answerer.shown.back(), "Error saving to text file. Not enough drive space.",
                  MB_ICONERROR);
        if (existed) {
            ExpectFileIs(path, oldBytes);
        }
        // Removed before the listing, so that the names found are only what the export left.
        DeleteFileA(filler.c_str());
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((root + "*").c_str(), &found);
        std::string names;
        // The root of a drive has no "." or ".." entries, so on an empty one the search finds
        // nothing and fails. That is the expected outcome of the second round, and names stays "".
        if (search != INVALID_HANDLE_VALUE) {
            do
                names += std::string(found.cFileName) + " ";
            while (FindNextFileA(search, &found));
            FindClose(search);
        }
        EXPECT_EQ(names, existed ? "note.txt " : "");
    }
    // The drive is not part of the test folder, so the test clears away its own file.
    DeleteFileA(path.c_str());
}

TEST_F(NoteFilesTest, ExportThenImportGivesTheSameNote)
{
    // Uses the loaded form, where each break is a pair already, so the import has nothing to
    // convert and the text must come back exactly.
    std::string bytes = EveryTextByte(true) + "\tend";
    SetWindowTextA(Editor().textBox, bytes.c_str());
    SendMessageA(Editor().textBox, EM_SETMODIFY, TRUE, 0);
    std::string path = TestFolder() + "\\round.txt";
    {
        DialogAnswerer answerer;
        ASSERT_TRUE(Export(answerer, path));
    }
    // The import goes into the second note, leaving the first as the original to compare with.
    SelectItem(other);
    DialogAnswerer answerer;
    answerer.Handle(ChooseFileAnswer(path));
    answerer.Press(IDOK);
    LoadNoteFromFile(Main().window, 0, 0);
    EXPECT_EQ(answerer.shown.size(), 2u);
    // Selecting the first note again makes the other one take its loaded text, and puts the
    // original back in the text box.
    SelectItem(note);
    EXPECT_TRUE(other->text == bytes);
    EXPECT_TRUE(ControlText(Editor().textBox) == bytes);
}

// --- line breaks -------------------------------------------------------------------

// Each kind of line break in a file comes into the note as CR LF, so the text
// box shows its lines; saved again, the file holds what the note holds.
struct LineBreakCase {
    const char* name;
    std::string file, note;
    // A break at the very end starts one more, empty line: "LF" has four lines of text, one of
    // them blank, and counts 5.
    int lines; // as the text box counts them
};

// In "mixed" the closing line feed and carriage return come in the wrong order for a pair, so they
// are two breaks: four lines of text and two empty ones make 6.
const LineBreakCase kLineBreakCases[] = {
    {"LF", "one\ntwo\n\nthree\n", "one\r\ntwo\r\n\r\nthree\r\n", 5},
    {"CR", "one\rtwo\r\rthree", "one\r\ntwo\r\n\r\nthree", 4},
    {"mixed", "one\r\ntwo\nthree\rfour\n\r", "one\r\ntwo\r\nthree\r\nfour\r\n\r\n", 6},
    {"CR LF", "one\r\ntwo\r\n\r\nthree", "one\r\ntwo\r\n\r\nthree", 4},
};

TEST_F(NoteFilesTest, LineBreaksComeInAsCrLfAndGoOutAsTheNoteHoldsThem)
{
    for (const LineBreakCase& c : kLineBreakCases) {
        SCOPED_TRACE(c.name);
        std::string loadPath = TestFolder() + "\\lines.txt";
        std::string savePath = TestFolder() + "\\saved.txt";
        ASSERT_TRUE(WriteWholeFile(loadPath, c.file));
        SelectItem(note);
        {
            DialogAnswerer answerer;
            answerer.Handle(ChooseFileAnswer(loadPath));
            answerer.Press(IDOK);
            LoadNoteFromFile(Main().window, 0, 0);
            EXPECT_EQ(answerer.shown.size(), 2u) << "the file and the warning only";
        }
        EXPECT_TRUE(ControlText(Editor().textBox) == c.note);
        EXPECT_EQ(SendMessageA(Editor().textBox, EM_GETLINECOUNT, 0, 0), c.lines);
        // Leaving the note stores the text in it; coming back below makes it the one that is
        // exported.
        SelectItem(other);
        EXPECT_TRUE(note->text == c.note);
        SelectItem(note);
        // The file of the round before must go, since Export is called here without an answer to
        // the replace question.
        DeleteFileA(savePath.c_str());
        DialogAnswerer answerer;
        ASSERT_TRUE(Export(answerer, savePath));
        EXPECT_TRUE(ReadWholeFile(savePath) == c.note);
        EXPECT_TRUE(ReadWholeFile(loadPath) == c.file) << "the file is only read";
    }
}

} // namespace
