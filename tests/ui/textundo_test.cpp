// The text box's undo and redo on the real control: sequences of typing,
// pasting, cutting, deleting, Paste date/time, Replace, Replace All and Load
// from file undone step by step through Edit → Undo and redone through
// Edit → Redo; the selection after each; the history kept across another
// note's selection and word wrap, dropped with its book; Redo's greying.
#include "harness.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

HWND Box()
{
    return Editor().textBox;
}

LRESULT Command(UINT command)
{
    return SendMessageA(Main().window, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

void Type(const std::string& keys)
{
    for (char key : keys)
        SendMessageA(Box(), WM_CHAR, (WPARAM)(unsigned char)key, 1);
}

void Select(DWORD start, DWORD end)
{
    SendMessageA(Box(), EM_SETSEL, start, end);
}

std::pair<DWORD, DWORD> Selection()
{
    DWORD start = 0, end = 0;
    SendMessageA(Box(), EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    return {start, end};
}

class TextUndoTest : public OrganiserTest {
  protected:
    void SetUp() override
    {
        OrganiserTest::SetUp();
        book = AddBook("Notes");
        note = AddNode(book, KIND_NOTE, "First", "");
        other = AddNode(book, KIND_NOTE, "Second", "second note");
        SelectItem(note);
        SetFocus(Box());
    }
    NodeRecord* book;
    NodeRecord* note;
    NodeRecord* other;
};

struct SequenceCase {
    const char* what;
    const char* start; // the note's text
    std::function<void(const std::string& folder)> edit;
    std::vector<std::string> undone; // the text after each undo, to the first
};

const SequenceCase kSequenceCases[] = {
    {"three words typed",
     "",
     [](const std::string&) { Type("one two three"); },
     {"one two ", "one ", ""}},
    {"Backspace inside the typing", "", [](const std::string&) { Type("helo\blo"); }, {""}},
    {"a line typed", "", [](const std::string&) { Type("line\rnext"); }, {"line\r\n", ""}},
    {"a paste between words",
     "ab ",
     [](const std::string&) {
         Select(3, 3);
         Type("x ");
         PutOnClipboard("pasted");
         Command(CMD_PASTE);
         Type("y");
     },
     {"ab x pasted", "ab x ", "ab "}},
    {"a cut",
     "cut this out",
     [](const std::string&) {
         Select(3, 8);
         Command(CMD_CUT);
         Type("!");
     },
     {"cut out", "cut this out"}},
    {"the delete of a selection",
     "keep this text",
     [](const std::string&) {
         Select(4, 9);
         SendMessageA(Box(), WM_KEYDOWN, VK_DELETE, 1);
         SendMessageA(Box(), WM_KEYDOWN, VK_DELETE, 1);
     },
     {"keep text", "keep this text"}},
    {"typing over a selection",
     "one two",
     [](const std::string&) {
         Select(4, 7);
         Type("six");
     },
     {"one two"}},
    {"Paste date/time",
     "Met ",
     [](const std::string&) {
         Select(4, 4);
         Command(CMD_DATE_TIME);
     },
     {"Met "}},
    {"two Replaces",
     "a cat and a cat",
     [](const std::string&) {
         Select(0, 0);
         ReplaceNextInTextBox(Box(), "cat", "dog", true);
         ReplaceNextInTextBox(Box(), "cat", "dog", true);
     },
     {"a dog and a cat", "a cat and a cat"}},
    {"Replace All",
     "a cat and a cat",
     [](const std::string&) {
         bool stopped = false;
         ReplaceAllInTextBox(Box(), "cat", "dog", true, &stopped);
     },
     {"a cat and a cat"}},
    {"Load from file, then typing",
     "old text",
     [](const std::string& folder) {
         std::string path = folder + "\\load.txt";
         WriteWholeFile(path, "loaded\r\n");
         ReadTextFile(path.c_str());
         Select(8, 8);
         Type("more");
     },
     {"loaded\r\n", "old text"}},
};

TEST_F(TextUndoTest, UndoAndRedoGoStepByStep)
{
    for (const SequenceCase& c : kSequenceCases) {
        SCOPED_TRACE(c.what);
        NodeRecord* record = AddNode(book, KIND_NOTE, c.what, c.start);
        SelectItem(record);
        SetFocus(Box());
        c.edit(TestFolder());
        std::vector<std::string> texts{ControlText(Box())};
        for (const std::string& undone : c.undone) {
            EXPECT_TRUE(SendMessageA(Box(), EM_CANUNDO, 0, 0));
            Command(CMD_UNDO);
            EXPECT_EQ(ControlText(Box()), undone);
            texts.push_back(ControlText(Box()));
        }
        EXPECT_FALSE(SendMessageA(Box(), EM_CANUNDO, 0, 0)) << "more steps than expected";
        for (size_t i = texts.size() - 1; i-- > 0;) {
            Command(CMD_REDO);
            EXPECT_EQ(ControlText(Box()), texts[i]);
        }
        // The note takes the redone text at the next commit.
        SelectItem(other);
        EXPECT_EQ(std::string(record->text), texts[0]);
    }
}

// After an undo the text it put back is selected; after a redo the caret
// stands after what the redone step put in.
TEST_F(TextUndoTest, TheSelectionIsWhereTheChangeWas)
{
    SetWindowTextA(Box(), "one two three");
    Select(4, 7);
    Type("six");
    Select(0, 0);
    Command(CMD_UNDO);
    EXPECT_EQ(ControlText(Box()), "one two three");
    EXPECT_EQ(Selection(), std::make_pair(4ul, 7ul));
    Command(CMD_REDO);
    EXPECT_EQ(ControlText(Box()), "one six three");
    EXPECT_EQ(Selection(), std::make_pair(7ul, 7ul));
}

// Each note keeps its own steps while others are selected and word wrap is
// switched; Ctrl+Z and WM_UNDO from the control reach the same history.
TEST_F(TextUndoTest, EachNoteKeepsItsHistoryAcrossSelectionAndWordWrap)
{
    Type("first words");
    SelectItem(other);
    SetFocus(Box());
    Select(11, 11);
    Type(" more");
    SelectItem(note);
    Command(CMD_WORD_WRAP);
    SetFocus(Box());
    EXPECT_EQ(ControlText(Box()), "first words");
    SendMessageA(Box(), WM_UNDO, 0, 0);
    EXPECT_EQ(ControlText(Box()), "first ");
    Command(CMD_WORD_WRAP);
    SetFocus(Box());
    Command(CMD_UNDO);
    EXPECT_EQ(ControlText(Box()), "");
    SelectItem(other);
    SetFocus(Box());
    Command(CMD_UNDO);
    EXPECT_EQ(ControlText(Box()), "second note ");
    Command(CMD_UNDO);
    EXPECT_EQ(ControlText(Box()), "second note");
    EXPECT_FALSE(SendMessageA(Box(), EM_CANUNDO, 0, 0));
}

// A note whose text changed another way than through the text box (as an
// undo in the tree may change it) is not given its old steps: they would
// replace the wrong bytes.
TEST_F(TextUndoTest, ATextChangedElsewhereDropsItsSteps)
{
    Type("typed words");
    SelectItem(other);
    const char changed[] = "changed elsewhere";
    char* text = new char[sizeof changed];
    memcpy(text, changed, sizeof changed);
    ReplaceRecordText(note, text);
    SelectItem(note);
    SetFocus(Box());
    Command(CMD_UNDO);
    EXPECT_EQ(ControlText(Box()), changed);
    EXPECT_FALSE(SendMessageA(Box(), EM_CANUNDO, 0, 0));
}

// Showing a note is no step: its first undo is nothing.
TEST_F(TextUndoTest, ShowingANoteIsNoStep)
{
    SelectItem(other);
    SetFocus(Box());
    EXPECT_FALSE(SendMessageA(Box(), EM_CANUNDO, 0, 0));
    Command(CMD_UNDO);
    EXPECT_EQ(ControlText(Box()), "second note");
}

TEST_F(TextUndoTest, ClosingTheBookDropsItsNotesHistories)
{
    NodeRecord* kept = AddNode(AddBook("Kept"), KIND_NOTE, "Stays", "");
    SelectItem(kept);
    SetFocus(Box());
    Type("kept");
    SelectItem(note);
    SetFocus(Box());
    Type("gone");
    EXPECT_NE(Editor().session.histories.Find(note), nullptr);
    SelectItem(book);
    BookOf(book)->modified = 0;
    ASSERT_TRUE(CloseBook(Main().window, BookOf(book)));
    EXPECT_EQ(Editor().session.histories.Find(note), nullptr);
    EXPECT_NE(Editor().session.histories.Find(kept), nullptr);
    SelectItem(kept);
    SetFocus(Box());
    Command(CMD_UNDO);
    EXPECT_EQ(ControlText(Box()), "");
}

bool Greyed(UINT item)
{
    HMENU edit = GetSubMenu(GetMenu(Main().window), 1);
    SendMessageA(Main().window, WM_INITMENUPOPUP, (WPARAM)edit, MAKELPARAM(1, 0));
    return (GetMenuState(edit, item, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

TEST_F(TextUndoTest, RedoIsGreyedWithNothingToRedo)
{
    EXPECT_TRUE(Greyed(CMD_REDO));
    Type("word");
    EXPECT_TRUE(Greyed(CMD_REDO));
    Command(CMD_UNDO);
    EXPECT_FALSE(Greyed(CMD_REDO));
    SetFocus(Store().tree);
    EXPECT_TRUE(Greyed(CMD_REDO)) << "the tree's focus";
    SetFocus(Box());
    Command(CMD_REDO);
    EXPECT_TRUE(Greyed(CMD_REDO));
    EXPECT_EQ(ControlText(Box()), "word");
}

} // namespace
