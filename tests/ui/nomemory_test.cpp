// Running out of memory in the middle of a load or a save: every allocation
// of the walks is made to fail in turn, and each time the user gets the
// no-memory message, the tree and the file stay as they were, and nothing
// is thrown at the message loop. An edit that finds no memory when it is
// stored stays in the text box, still marked, and the user is told.
#include "booktests.h"
#include "movecopytests.h"
#include "notetests.h"

#include <cstdlib>
#include <new>

namespace {

// While armed, the armed-th allocation through operator new or calloc (the
// records') from then on, or the first of FailSize bytes through operator
// new, fails as an exhausted heap makes it fail; one failure disarms it.
int FailAt;
size_t FailSize;
int Allocations;
bool HasFailed;

void Arm(int nth)
{
    Allocations = 0;
    HasFailed = false;
    FailAt = nth;
}

void ArmForSize(size_t size)
{
    HasFailed = false;
    FailSize = size;
}

typedef void*(__cdecl* CallocFunction)(size_t, size_t);
CallocFunction RuntimeCalloc;

} // namespace

// Every calloc of this program passes here on its way to the C runtime.
extern "C" void* __cdecl calloc(size_t count, size_t size)
{
    if (!RuntimeCalloc)
        RuntimeCalloc =
            (CallocFunction)(void*)GetProcAddress(GetModuleHandleA("msvcrt.dll"), "calloc");
    if (FailAt && ++Allocations == FailAt) {
        FailAt = 0;
        HasFailed = true;
        return NULL;
    }
    return RuntimeCalloc(count, size);
}

void* operator new(size_t size)
{
    if ((FailAt && ++Allocations == FailAt) || (FailSize && size == FailSize)) {
        FailAt = 0;
        FailSize = 0;
        HasFailed = true;
        throw std::bad_alloc();
    }
    void* block = malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    return block;
}

// Out of line, so that the compiler never meets a free of a block that a
// new it inlined gave.
__attribute__((noinline)) void operator delete(void* block) noexcept
{
    free(block);
}

__attribute__((noinline)) void operator delete(void* block, size_t) noexcept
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
        NodeRecord* item = AddTreeBook(NestedBook(), path);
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

// --- an edit that cannot be stored ---------------------------------------------------

class EditNoMemoryTest : public SongsBookTest {
  protected:
    EditNoMemoryTest() : SongsBookTest("old text") {}
};

bool DestroyPosted()
{
    MSG found;
    return PeekMessageA(&found, Main().window, WM_DESTROY, WM_DESTROY, PM_REMOVE) != 0;
}

// Each way out of a pending edit meets a heap that has no room for its text:
// nothing leaves the note (no other item selected, no book closed, no move,
// no export), the text box keeps the edit, still modified, and says why.
TEST_F(EditNoMemoryTest, AnEditThatCannotBeStoredStaysInTheTextBox)
{
    struct Case {
        const char* name;
        std::function<void()> act;
    } const cases[] = {
        {"selecting another note",
         [this] {
             EXPECT_FALSE(SelectRecord(other)) << "the selection stays";
             PumpMessages();
         }},
        {"closing the program", [] { SendMessageA(Main().window, WM_CLOSE, 0, 0); }},
        {"closing the book", [this] { EXPECT_FALSE(CloseBook(Main().window, BookOf(book))); }},
        {"moving the note", [] { MoveSelected(Main().window, 0, 0); }},
        {"saving it to a file", [] { EXPECT_EQ(SaveNoteToFile(Main().window, 0, 0), 0); }},
    };
    const std::string typed(777, 't');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileA(ListPath().c_str());
        SetWindowTextA(Editor().textBox, typed.c_str());
        SendMessageA(Editor().textBox, EM_SETMODIFY, TRUE, 0);
        DialogAnswerer answerer;
        answerer.Press(IDOK);
        ArmForSize(typed.size() + 1);
        c.act();
        FailSize = 0;
        EXPECT_TRUE(HasFailed) << "the text was never stored";
        ExpectNoMemoryMessage(answerer, "Not enough memory to store the changed text.\n\n"
                                        "It stays in the text box.");
        EXPECT_EQ(SelectedRecord(), note);
        EXPECT_EQ(ControlText(Editor().textBox), typed);
        EXPECT_EQ(SendMessageA(Editor().textBox, EM_GETMODIFY, 0, 0), 1);
        EXPECT_STREQ(note->text, "old text");
        EXPECT_EQ(BookOf(note)->modified, 0);
        EXPECT_EQ(BookCount(), 1);
        EXPECT_EQ(ParentRecord(note), book) << "the note stays where it was";
        EXPECT_EQ(NextItem(note->item, TVGN_PARENT), book->item);
        EXPECT_FALSE(FileExists(ListPath())) << "the close stopped before the list";
        EXPECT_FALSE(DestroyPosted());
    }
    // With memory back, the same edit is stored as ever.
    SelectItem(other);
    EXPECT_TRUE(note->text == typed);
    EXPECT_EQ(BookOf(note)->modified, 1);

    // A collapse over the selection cannot be refused: the control takes the
    // selection up to the book without a word. An edit that finds no memory
    // then stays in the text box, the branch keeps its items, and the edit
    // still goes into the note once there is memory.
    const struct {
        const char* name;
        std::function<void()> storeAgain;
    } afterwards[] = {
        {"by the next selection", [this] { SelectItem(other); }},
        {"by a command's commit", [] { EXPECT_TRUE(CommitTextBox()); }},
    };
    for (const auto& then : afterwards) {
        SCOPED_TRACE(then.name);
        SelectItem(note);
        const std::string kept = std::string(555, 'k') + then.name;
        SetWindowTextA(Editor().textBox, kept.c_str());
        SendMessageA(Editor().textBox, EM_SETMODIFY, TRUE, 0);
        std::string before = note->text;
        {
            DialogAnswerer answerer;
            answerer.Press(IDOK);
            ArmForSize(kept.size() + 1);
            ClickButton(Store().tree, book->item);
            FailSize = 0;
            ExpectNoMemoryMessage(answerer, "Not enough memory to store the changed text.\n\n"
                                            "It stays in the text box.");
        }
        EXPECT_EQ(ControlText(Editor().textBox), kept);
        EXPECT_TRUE(note->text == before);
        EXPECT_NE(note->item, (HTREEITEM)NULL) << "the branch keeps its items";
        then.storeAgain();
        EXPECT_TRUE(note->text == kept);
        EXPECT_FALSE(book->text && kept == book->text);
        ExpandRecord(book);
    }

    // With memory, a collapse over the selection takes it to the book,
    // storing the edit, and gives back the items of the children.
    SelectItem(note);
    SetWindowTextA(Editor().textBox, "typed again");
    SendMessageA(Editor().textBox, EM_SETMODIFY, TRUE, 0);
    ClickButton(Store().tree, book->item);
    EXPECT_EQ(SelectedRecord(), book);
    EXPECT_STREQ(note->text, "typed again");
    EXPECT_FALSE(IsExpanded(Store().tree, book->item));
    EXPECT_FALSE(book->childrenShown);
    EXPECT_EQ(NextItem(book->item, TVGN_CHILD), (HTREEITEM)NULL);
    ExpectRecordsFollowTheTree();
}

// A rename longer than the title the note was made with needs a block of
// its own: without one the old title stays, in the tree and in the record,
// the book stays unchanged, and the user is told. A shorter one needs none:
// it stands though the memory its undo step asks for is refused, and the
// history, which no longer fits the book, goes.
TEST_F(EditNoMemoryTest, ARenameThatFindsNoMemoryKeepsTheOldTitle)
{
    {
        DialogAnswerer answerer;
        answerer.Press(IDOK);
        Arm(1);
        RenameTo(note, "A title longer than Verse ever was");
        FailAt = 0;
        EXPECT_TRUE(HasFailed) << "the rename asked for no memory";
        ExpectNoMemoryMessage(answerer, "Not enough memory to rename this item.");
    }
    EXPECT_EQ(Title(note->item), "Verse");
    char title[TITLE_BUFFER];
    RecordTitle(note, title);
    EXPECT_STREQ(title, "Verse");
    EXPECT_FALSE(note->ownTitle);
    EXPECT_EQ(BookOf(note)->modified, 0);

    Arm(1);
    RenameTo(note, "Vers");
    FailAt = 0;
    EXPECT_TRUE(HasFailed) << "the undo step asked for no memory";
    EXPECT_FALSE(note->ownTitle) << "a shorter title fits where the old one was";
    EXPECT_EQ(Title(note->item), "Vers");
    EXPECT_EQ(BookOf(note)->modified, 1);
    EXPECT_FALSE(CanUndoTreeChange());

    RenameTo(note, "Ver");
    ASSERT_TRUE(CanUndoTreeChange()) << "with memory the next step is kept";
    SetFocus(Store().tree);
    UndoTreeChange();
    EXPECT_EQ(Title(note->item), "Vers");
}

} // namespace
