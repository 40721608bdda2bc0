// Closing the organiser and the end of the log-on on the real main window:
// the list of open books is written first, books close one at a time until
// one stays open, and only a complete close ends the program.
#include "booktests.h"
#include "searchtests.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// The message is taken out of the queue, so one posted message satisfies one call; a second call
// with the same arguments shows whether it was posted twice. The window and the message number
// both filter the search, and other messages stay queued. With NULL as the window it looks at
// messages of the whole thread.
bool Posted(HWND window, UINT message)
{
    MSG found;
    return PeekMessageA(&found, window, message, message, PM_REMOVE) != 0;
}

// The settings key is removed before each test so that a save shows.
class ShutdownTest : public OrganiserTest {
  protected:
    void SetUp() override
    {
        OrganiserTest::SetUp();
        // Several tests take the mere presence or absence of the list as proof that a close ran or
        // did not, so a list left by an earlier test must not survive.
        DeleteFileA(ListPath().c_str());
        DeleteSettingsKey();
    }
    void TearDown() override
    {
        DeleteFileA(ListPath().c_str());
        OrganiserTest::TearDown();
    }
    // Sets the flag by hand, without an edit. It is what makes a close ask about the book: one
    // that comes from AddBook alone closes without a prompt, as the log-off test with "Plain"
    // shows.
    NodeRecord* ModifiedBook(const char* title, const char* path)
    {
        NodeRecord* book = AddBook(title, "", path);
        BookOf(book)->modified = 1;
        return book;
    }
};

TEST_F(ShutdownTest, CancelAtTheSecondPromptKeepsThatBookAndEveryOneAfterIt)
{
    // The tree sorts by title, so the books are asked about as One, Three, Two. No closes One
    // unsaved, Cancel keeps Three, and Two is never asked about. That is why two prompts are
    // expected for three books.
    ModifiedBook("One", "C:\\one.QY");
    ModifiedBook("Two", "C:\\two.QY");
    ModifiedBook("Three", "C:\\three.QY");
    // The answers are queued before the close is sent, because SendMessageA returns only after the
    // last modal prompt has gone.
    DialogAnswerer answerer;
    answerer.Press(IDNO);
    answerer.Press(IDCANCEL);
    EXPECT_EQ(SendMessageA(Main().window, WM_CLOSE, 0, 0), 0);
    ASSERT_EQ(answerer.shown.size(), 2u);
    EXPECT_EQ(answerer.shown[0].buttons, (UINT)MB_YESNOCANCEL);
    EXPECT_EQ(answerer.unanswered, 0);
    EXPECT_EQ(BookTitles(), (std::vector<std::string>{"Three", "Two"}));
    // All three paths are here although One is closed by now: the list was written before the
    // first prompt.
    EXPECT_EQ(ReadWholeFile(ListPath()), "C:\\one.QY\r\nC:\\three.QY\r\nC:\\two.QY\r\n");
    // The program ends its window through a posted WM_DESTROY, so the queue tells whether a close
    // was complete.
    EXPECT_FALSE(Posted(Main().window, WM_DESTROY));
    EXPECT_FALSE(SettingsKeyExists()) << "settings are saved only when the close succeeds";
    EXPECT_TRUE(IsWindow(Main().window));
}

TEST_F(ShutdownTest, WithNoBookTheProgramEndsAndFreesItsObjects)
{
    WriteWholeFile(ListPath(), "C:\\old.QY\r\n");
    // The text box always has its own font and brush: the font of the
    // settings and the brush of its colour scheme.
    HFONT font = Editor().textBoxFont;
    HBRUSH brush = Editor().textBoxBrush;
    ASSERT_EQ(GetObjectType(font), (DWORD)OBJ_FONT);
    ASSERT_EQ(GetObjectType(brush), (DWORD)OBJ_BRUSH);
    DialogAnswerer answerer;
    EXPECT_EQ(SendMessageA(Main().window, WM_CLOSE, 0, 0), 0);
    EXPECT_TRUE(answerer.shown.empty());
    EXPECT_EQ(ReadWholeFile(ListPath()), "");
    EXPECT_FALSE(SettingsKeyExists()) << "nothing is saved before WM_DESTROY arrives";

    MSG destroy;
    ASSERT_TRUE(PeekMessageA(&destroy, Main().window, WM_DESTROY, WM_DESTROY, PM_REMOVE));
    DispatchMessageA(&destroy);
    EXPECT_TRUE(SettingsKeyExists());
    EXPECT_TRUE(Posted(NULL, WM_QUIT));
    EXPECT_EQ(Store().shortcuts[KIND_BOOK], (HMENU)NULL);
    EXPECT_EQ(Store().shortcuts[KIND_SECTION], (HMENU)NULL);
    EXPECT_EQ(Store().shortcuts[KIND_NOTE], (HMENU)NULL);
    EXPECT_EQ(Editor().textBoxFont, (HFONT)NULL);
    EXPECT_EQ(Editor().textBoxBrush, (HBRUSH)NULL);
    EXPECT_EQ(GetObjectType(font), 0u) << "the text box font is still alive";
    EXPECT_EQ(GetObjectType(brush), 0u) << "the text box brush is still alive";
}

TEST_F(ShutdownTest, WithTheFindDialogOpenNothingCloses)
{
    ModifiedBook("Kept", "C:\\kept.QY");
    static char findText[80] = "x";
    // The find dialog is modeless: it goes on using this structure and the text buffer after
    // FindTextA has returned, so neither may live on the stack.
    static FINDREPLACEA request;
    // A static keeps its contents if the test is repeated in one run, so every field is cleared
    // first.
    request = FINDREPLACEA{};
    request.lStructSize = sizeof request;
    request.hwndOwner = Main().window;
    request.lpstrFindWhat = findText;
    // The common dialog asks for a buffer of at least 80 bytes, which is the size of findText.
    request.wFindWhatLen = sizeof findText;
    Editor().findReplaceDialog = FindTextA(&request);
    ASSERT_TRUE(IsWindow(Editor().findReplaceDialog));
    DialogAnswerer answerer;
    SendMessageA(Main().window, WM_CLOSE, 0, 0);
    // The book is modified, so a close that got as far as the books would have asked about it.
    EXPECT_TRUE(answerer.shown.empty());
    EXPECT_EQ(BookTitles(), (std::vector<std::string>{"Kept"}));
    // The list is written even though the close is then refused.
    EXPECT_EQ(ReadWholeFile(ListPath()), "C:\\kept.QY\r\n");
    EXPECT_FALSE(Posted(Main().window, WM_DESTROY));
    EXPECT_FALSE(SettingsKeyExists());
}

TEST_F(ShutdownTest, LogOffRefusedByCancelAfterListAndSettingsWereWritten)
{
    ModifiedBook("Kept", "C:\\kept.QY");
    DialogAnswerer answerer;
    answerer.Press(IDCANCEL);
    // FALSE refuses the end of the session.
    EXPECT_EQ(SendMessageA(Main().window, WM_QUERYENDSESSION, 0, 0), FALSE);
    EXPECT_EQ(answerer.shown.size(), 1u);
    EXPECT_EQ(BookTitles(), (std::vector<std::string>{"Kept"}));
    EXPECT_EQ(ReadWholeFile(ListPath()), "C:\\kept.QY\r\n");
    // Here the log-off differs from WM_CLOSE: settings are written before the books are asked
    // about, so they are saved even though Cancel refuses. After a cancelled WM_CLOSE the key is
    // absent.
    EXPECT_TRUE(SettingsKeyExists());
    EXPECT_FALSE(Posted(Main().window, WM_DESTROY));
}

TEST_F(ShutdownTest, LogOffWithEveryBookClosedAgreesAndKeepsTheWindow)
{
    AddBook("Plain", "", "C:\\plain.QY");
    DialogAnswerer answerer;
    EXPECT_EQ(SendMessageA(Main().window, WM_QUERYENDSESSION, 0, 0), TRUE);
    EXPECT_TRUE(answerer.shown.empty());
    EXPECT_TRUE(BookTitles().empty());
    EXPECT_EQ(ReadWholeFile(ListPath()), "C:\\plain.QY\r\n");
    EXPECT_TRUE(SettingsKeyExists());
    // WM_QUERYENDSESSION only asks, and another program may still refuse. Agreeing therefore
    // closes the books but must not end the window or the program.
    EXPECT_FALSE(Posted(Main().window, WM_DESTROY));
    EXPECT_FALSE(Posted(NULL, WM_QUIT));
    EXPECT_TRUE(IsWindow(Main().window));
}

// The end of the log-on asked while a question of ours is open: the answer
// is no, nothing is written or closed, and the question then goes on to act
// on the book it is about. A No queued for a save prompt shows whether the
// log-off asked about (and so freed) a book while the question was open.
struct QuestionCase {
    const char* what;
    bool bookSelected;         // else the book's note
    std::function<void()> ask; // opens the question; the answerer answers it
    // Identifier of the button that ends the question.
    int answer;
    // Empty when the question itself goes on to close the book, as in the first case.
    std::vector<std::string> titlesAfter;
    // Looked at only when a book is left, since without one there is no child to look for.
    bool noteLeftAfter;
};

TEST_F(ShutdownTest, LogOffDuringAQuestionRefusesAndTheQuestionStillActs)
{
    const QuestionCase cases[] = {
        {"close prompt",
         false,
         [] { SendMessageA(Main().window, WM_CLOSE, 0, 0); },
         IDNO,
         {},
         false},
        {"delete question",
         false,
         [] { SendMessageA(Main().window, WM_COMMAND, 142, 0); },
         IDYES,
         {"Book"},
         false},
        {"save as dialog",
         true,
         [] { SendMessageA(Main().window, WM_COMMAND, 102, 0); },
         IDCANCEL,
         {"Book"},
         true},
        {"box owned by no window",
         false,
         [] { MessageBoxA(NULL, "A question", "Quillory", MB_OKCANCEL); },
         IDOK,
         {"Book"},
         true},
    };
    for (const QuestionCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from one fresh book; what the case before left open would change the
        // titles.
        DiscardAllBooks();
        NodeRecord* book = ModifiedBook("Book", "C:\\book.QY");
        NodeRecord* note = AddNode(book, KIND_NOTE, "Note", "text");
        // The delete command acts on the selected note and the save command on the selected book,
        // so the selection decides what the question is about.
        ASSERT_TRUE(SelectRecord(c.bookSelected ? book : note));

        // Neither TRUE nor FALSE, so the check below fails if the handler never ran.
        LRESULT logOff = -1;
        std::vector<std::string> titlesDuring;
        DialogAnswerer answerer;
        // Runs while the question is open, inside its modal loop. The button comes last because
        // pressing it ends the dialog.
        answerer.Handle([&](HWND dialog) {
            logOff = SendMessageA(Main().window, WM_QUERYENDSESSION, 0, 0);
            titlesDuring = BookTitles();
            PressButton(dialog, c.answer);
        });
        answerer.Press(IDNO);
        c.ask();

        EXPECT_EQ(logOff, FALSE);
        EXPECT_EQ(titlesDuring, (std::vector<std::string>{"Book"}));
        EXPECT_EQ(answerer.shown.size(), 1u) << "no save prompt inside the question";
        // A log-off that is let through writes the settings first, so a missing key shows that
        // this one was refused before that step.
        EXPECT_FALSE(SettingsKeyExists()) << "nothing is saved while the question is open";
        EXPECT_EQ(BookTitles(), c.titlesAfter);
        if (!c.titlesAfter.empty()) {
            EXPECT_EQ(FirstChildRecord(FirstBookRecord()) != NULL, c.noteLeftAfter);
        }
        // The close prompt case posts a real end. It is removed here so that no later message loop
        // destroys the window the next case needs; the other cases may find nothing, so the result
        // is ignored.
        Posted(Main().window, WM_DESTROY);
    }
}

TEST_F(ShutdownTest, APendingEditIsStoredBeforeTheSavePrompt)
{
    // Answering Yes writes the book, so this test needs a real file in the test folder.
    std::string path = TestFolder() + "\\edit.QY";
    WriteBook(path, MemoryBook{"Edited", "", {{kEntryNote, "note", "old", 0}}});
    ASSERT_TRUE(LoadBook(path.c_str(), true));
    NodeRecord* note = FirstChildRecord(FirstBookRecord());
    SelectItem(note);
    SetFocus(Editor().textBox);
    // Puts the caret behind the three characters of "old", so the typed mark makes "old!".
    SendMessageA(Editor().textBox, EM_SETSEL, 3, 3);
    // Typing changes the text box only. The close must carry the text over to the note before it
    // looks at the modified flag; otherwise no prompt would appear and the edit would be lost.
    SendMessageA(Editor().textBox, WM_CHAR, '!', 1);
    DialogAnswerer answerer;
    answerer.Press(IDYES);
    SendMessageA(Main().window, WM_CLOSE, 0, 0);
    EXPECT_EQ(answerer.shown.size(), 1u) << "the pending edit made the book modified";
    EXPECT_TRUE(BookTitles().empty());
    EXPECT_TRUE(Posted(Main().window, WM_DESTROY));

    std::string bytes = ReadWholeFile(path);
    std::vector<uint8_t> image(bytes.begin(), bytes.end());
    MemoryBook saved;
    ASSERT_EQ(DecodeMemoryBook(image, PasswordKey{}, &saved), Decoded::Book);
    ASSERT_EQ(saved.entries.size(), 1u);
    EXPECT_EQ(saved.entries[0].text, "old!");
}

// --- a second close while the first one asks, or while a dialog of ours is open ---

// Another program's close arrives while "Save this book?" is up: it is the
// close already under way, so it does nothing. Yes saves the book it asked
// about and the close goes on; Cancel ends the close, with no second round
// of questions.
TEST_F(ShutdownTest, ASecondCloseInsideTheSavePromptIsTheSameClose)
{
    std::string first = TestFolder() + "\\first.QY", second = TestFolder() + "\\second.QY";
    const std::string list = first + "\r\n" + second + "\r\n";
    for (int answer : {IDCANCEL, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "Yes" : "Cancel");
        DiscardAllBooks();
        // The files hold "old" while the tree holds the sample books, so finding the sample
        // content on disk later proves that Yes saved it.
        WriteBook(first, MemoryBook{"First", "old", {}});
        WriteBook(second, MemoryBook{"Second", "old", {}});
        BookOf(AddTreeBook(SampleBook("First"), first))->modified = 1;
        BookOf(AddTreeBook(SampleBook("Second"), second))->modified = 1;
        DialogAnswerer answerer;
        answerer.Handle([answer](HWND prompt) {
            // Posted and not sent, so it comes through a message loop, as a close from another
            // program would, while the first close has not returned.
            PostMessageA(Main().window, WM_CLOSE, 0, 0);
            PressButton(prompt, answer);
        });
        // Answers the second book in the Yes round. In the Cancel round it must stay unused; a
        // second round of questions would use it up and raise the count.
        answerer.Press(IDYES);
        SendMessageA(Main().window, WM_CLOSE, 0, 0);
        EXPECT_EQ(ReadWholeFile(ListPath()), list);
        if (answer == IDCANCEL) {
            // Runs whatever is still queued, so that a second close left behind would show its
            // prompt before the counts are checked.
            PumpMessages();
            EXPECT_EQ(answerer.unanswered, 0);
            ASSERT_EQ(answerer.shown.size(), 1u);
            EXPECT_EQ(BookTitles(), (std::vector<std::string>{"First", "Second"}));
            EXPECT_FALSE(Posted(Main().window, WM_DESTROY));
            continue;
        }
        EXPECT_EQ(answerer.unanswered, 0);
        ASSERT_EQ(answerer.shown.size(), 2u);
        EXPECT_EQ(answerer.shown[0].text,
                  Format("File name: %s\n\nBook name: '%s'\n\nSave this book?", first, "First"));
        EXPECT_EQ(answerer.shown[1].text, Format("File name: %s\n\nBook name: '%s'\n\nSave "
                                                 "this book?",
                                                 second, "Second"));
        EXPECT_TRUE(BookTitles().empty());
        EXPECT_TRUE(Decoded(first) == SampleBook("First"));
        EXPECT_TRUE(Decoded(second) == SampleBook("Second"));
        // One more close before the end arrives finds nothing left to do.
        SendMessageA(Main().window, WM_CLOSE, 0, 0);
        // No book is open now, so a rewrite would leave the list empty and the next start would
        // open nothing.
        EXPECT_EQ(ReadWholeFile(ListPath()), list)
            << "no later close rewrites the list of the books just closed";
        EXPECT_TRUE(Posted(Main().window, WM_DESTROY));
        EXPECT_FALSE(Posted(Main().window, WM_DESTROY)) << "one end only";
    }
}

// A close inside the destination dialog or the search dialog would free the
// items their trees and rows stand for: it waits, the dialog goes on with
// every item in place, and the close comes once the dialog has ended.
TEST_F(ShutdownTest, ACloseInsideTheDestinationDialogWaitsForItsEnd)
{
    NodeRecord* alpha = AddBook("Alpha", "", "C:\\alpha.QY");
    NodeRecord* letter = AddNode(alpha, KIND_NOTE, "Letter", "dear");
    NodeRecord* bravo = AddBook("Bravo", "", "C:\\bravo.QY");
    AddNode(bravo, KIND_SECTION, "Drafts");
    SelectItem(letter);
    std::vector<std::string> titlesInside;
    DialogAnswerer answerer;
    answerer.Handle([&](HWND dialog) {
        PostMessageA(Main().window, WM_CLOSE, 0, 0);
        // Delivers the posted close while the dialog is still up; the titles read next show
        // whether it closed anything.
        PumpMessages();
        titlesInside = BookTitles();
        HWND tree = GetDlgItem(dialog, IDC_DEST_TREE);
        // The root is the mirror of Alpha, the first book, so its next sibling stands for Bravo.
        HTREEITEM mirror = TreeView_GetNextSibling(tree, TreeView_GetRoot(tree));
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)mirror);
        PressButton(dialog, IDC_DEST_MOVE);
    });
    MoveSelected(Main().window, 0, 0);
    ASSERT_EQ(answerer.shown.size(), 1u);
    EXPECT_EQ(answerer.unanswered, 0);
    EXPECT_EQ(titlesInside, (std::vector<std::string>{"Alpha", "Bravo"}));
    EXPECT_EQ(ChildTitles(alpha), std::vector<std::string>{});
    EXPECT_EQ(ChildTitles(bravo), (std::vector<std::string>{"Drafts", "Letter"}));
    // Writing the list is the first step of a close, so a missing file shows that none had begun.
    EXPECT_FALSE(FileExists(ListPath())) << "no close ran inside the dialog";
    // Finding the message also removes it, so the delayed close does not run into the next test.
    EXPECT_TRUE(Posted(Main().window, WM_CLOSE)) << "the close comes after the dialog";
}

TEST_F(ShutdownTest, ACloseInsideTheSearchDialogWaitsForItsEnd)
{
    SearchTree t = MakeSearchTree();
    std::vector<std::string> titlesInside, rows;
    NodeRecord* selected = NULL;
    WithSearchDialog([&](HWND dialog) {
        PostMessageA(Main().window, WM_CLOSE, 0, 0);
        PumpMessages();
        titlesInside = BookTitles();
        Click(dialog, IDC_SEARCH_ALL);
        Search(dialog, "milk");
        rows = RowTitles(dialog);
        // Rows count from 0, so this is "Groceries", the second of the two hits, and Go to must
        // select its record.
        SelectRow(dialog, 1);
        Click(dialog, IDC_SEARCH_GOTO);
        selected = SelectedRecord();
    });
    EXPECT_EQ(titlesInside, (std::vector<std::string>{"Home", "Work"}));
    EXPECT_EQ(rows, (std::vector<std::string>{"Milk Run", "Groceries"}));
    EXPECT_EQ(selected, t.groceries);
    EXPECT_FALSE(FileExists(ListPath())) << "no close ran inside the dialog";
    EXPECT_TRUE(Posted(Main().window, WM_CLOSE)) << "the close comes after the dialog";
}

} // namespace
