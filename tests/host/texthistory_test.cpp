// The text box's history on a model of the text box: sequences of typing,
// pasting, deleting, replacing and loading, then every undo to the start and
// every redo back, with the text after each; runs of typing gathered up to a
// word or a pause; whole characters of a double-byte code page; and all the
// notes' steps kept within the limit, the oldest going first.
#include "editor/texthistory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What a change does: the length bytes at at become text.
enum OpKind { TYPE, BACKSPACE, DELETE_KEY, REPLACE, PAUSE };

struct Op {
    OpKind kind;
    size_t at;         // TYPE, BACKSPACE (the caret), DELETE_KEY, REPLACE
    size_t length;     // BACKSPACE and DELETE_KEY: how many keys; REPLACE: bytes replaced
    const char* text;  // TYPE: the keys; REPLACE: the new text
    ChangeCause cause; // REPLACE
};

Op Type(size_t at, const char* keys)
{
    return {TYPE, at, 0, keys, CHANGE_TYPED};
}
Op Backspace(size_t caret, size_t keys)
{
    return {BACKSPACE, caret, keys, "", CHANGE_TYPED};
}
Op Delete(size_t caret, size_t keys)
{
    return {DELETE_KEY, caret, keys, "", CHANGE_TYPED};
}
Op Replace(size_t at, size_t length, const char* text, ChangeCause cause)
{
    return {REPLACE, at, length, text, cause};
}
Op Pause()
{
    return {PAUSE, 0, 0, "", CHANGE_TYPED};
}

// The text box as the history sees it: a key every 100 ms.
struct ModelBox {
    std::string text;
    TextHistory history;
    TextFold fold;
    unsigned long now = 0;
    unsigned long long serial = 0;

    explicit ModelBox(const char* start) : text(start)
    {
        IdentityFold(&fold);
    }
    void Change(size_t at, size_t length, const std::string& with, ChangeCause cause)
    {
        std::string before = text;
        text.replace(at, length, with);
        history.Record(before, text, cause, now, serial++, fold);
        now += 100;
    }
    void Run(const Op& op)
    {
        switch (op.kind) {
        case TYPE:
            for (size_t i = 0; op.text[i]; ++i)
                Change(op.at + i, 0, std::string(1, op.text[i]), CHANGE_TYPED);
            break;
        case BACKSPACE:
            for (size_t i = 0; i < op.length; ++i)
                Change(op.at - i - 1, 1, "", CHANGE_TYPED);
            break;
        case DELETE_KEY:
            for (size_t i = 0; i < op.length; ++i)
                Change(op.at, 1, "", CHANGE_TYPED);
            break;
        case REPLACE:
            Change(op.at, op.length, op.text, op.cause);
            break;
        case PAUSE:
            now += 1500;
            break;
        }
    }
    bool Apply(bool redo, size_t* selectStart, size_t* selectEnd)
    {
        TextReplacement r = {};
        if (!(redo ? history.Redo(&r) : history.Undo(&r)))
            return false;
        EXPECT_TRUE(HoldsReplaced(text, r));
        text.replace(r.at, r.length, *r.text);
        *selectStart = r.selectStart;
        *selectEnd = r.selectEnd;
        return true;
    }
};

struct HistoryCase {
    const char* what;
    const char* start;
    std::vector<Op> ops;
    std::vector<std::string> undone; // the text after each undo, to the first
};

const HistoryCase kHistoryCases[] = {
    {"three words typed: a step each", "", {Type(0, "one two three")}, {"one two ", "one ", ""}},
    {"a pause ends a run inside a word", "", {Type(0, "ab"), Pause(), Type(2, "cd")}, {"ab", ""}},
    {"Backspace inside a run takes back what it typed",
     "",
     {Type(0, "helo"), Backspace(4, 1), Type(3, "lo")},
     {""}},
    {"a paste is a step of its own",
     "",
     {Type(0, "a "), Replace(2, 0, "pasted", CHANGE_WHOLE), Type(8, "b")},
     {"a pasted", "a ", ""}},
    {"a cut is a step of its own",
     "cut this out",
     {Replace(3, 5, "", CHANGE_WHOLE), Type(3, "!")},
     {"cut out", "cut this out"}},
    {"the delete of a selection",
     "keep this text",
     {Replace(4, 5, "", CHANGE_TYPED_OVER_SELECTION), Delete(4, 1)},
     {"keep text", "keep this text"}},
    {"typing over a selection is one step",
     "one two",
     {Replace(4, 3, "s", CHANGE_TYPED_OVER_SELECTION), Type(5, "ix")},
     {"one two"}},
    {"a run of Delete keys", "abcdef", {Delete(2, 3)}, {"abcdef"}},
    {"a run of Backspace keys", "abcdef", {Backspace(4, 3)}, {"abcdef"}},
    {"typing after deleting starts a step", "abc", {Backspace(3, 1), Type(2, "x")}, {"ab", "abc"}},
    {"Paste date/time",
     "Met ",
     {Replace(4, 0, "12:30 03.01.2027", CHANGE_WHOLE), Type(20, "!")},
     {"Met 12:30 03.01.2027", "Met "}},
    {"one Replace",
     "a cat and a cat",
     {Replace(2, 3, "dog", CHANGE_WHOLE), Replace(12, 3, "dog", CHANGE_WHOLE)},
     {"a dog and a cat", "a cat and a cat"}},
    {"Replace All",
     "a cat and a cat",
     {Replace(0, 15, "a dog and a dog", CHANGE_WHOLE)},
     {"a cat and a cat"}},
    {"Load from file",
     "old text\r\n",
     {Replace(0, 10, "new\r\ntext\r\n", CHANGE_WHOLE)},
     {"old text\r\n"}},
    {"a line break ends a word", "", {Type(0, "line\r\nnext")}, {"line\r\n", ""}},
    {"typing somewhere else starts a step", "ab", {Type(2, "c"), Type(0, "d")}, {"abc", "ab"}},
};

TEST(TextHistory, UndoesAndRedoesStepByStep)
{
    for (const HistoryCase& c : kHistoryCases) {
        SCOPED_TRACE(c.what);
        ModelBox box(c.start);
        for (const Op& op : c.ops)
            box.Run(op);
        std::vector<std::string> texts{box.text};
        size_t start = 0, end = 0;
        for (const std::string& undone : c.undone) {
            ASSERT_TRUE(box.Apply(false, &start, &end));
            EXPECT_EQ(box.text, undone);
            texts.push_back(box.text);
        }
        EXPECT_FALSE(box.history.CanUndo()) << "more steps than expected";
        for (size_t i = texts.size() - 1; i-- > 0;) {
            ASSERT_TRUE(box.Apply(true, &start, &end));
            EXPECT_EQ(box.text, texts[i]);
        }
        EXPECT_FALSE(box.history.CanRedo());
    }
}

// After an undo the text it put back is selected; after a redo the caret
// stands after what it put in.
TEST(TextHistory, SelectsWhereTheChangeWas)
{
    ModelBox box("one two three");
    box.Run(Replace(4, 3, "", CHANGE_TYPED_OVER_SELECTION));
    box.Run(Pause());
    box.Run(Type(4, "six"));
    size_t start = 0, end = 0;
    ASSERT_TRUE(box.Apply(false, &start, &end));
    EXPECT_EQ(box.text, "one  three");
    EXPECT_EQ(start, 4u);
    EXPECT_EQ(end, 4u);
    ASSERT_TRUE(box.Apply(false, &start, &end));
    EXPECT_EQ(box.text, "one two three");
    EXPECT_EQ(start, 4u);
    EXPECT_EQ(end, 7u);
    ASSERT_TRUE(box.Apply(true, &start, &end));
    EXPECT_EQ(start, 4u);
    EXPECT_EQ(end, 4u);
    ASSERT_TRUE(box.Apply(true, &start, &end));
    EXPECT_EQ(box.text, "one six three");
    EXPECT_EQ(start, 7u);
    EXPECT_EQ(end, 7u);
}

TEST(TextHistory, ANewChangeDropsWhatCouldBeRedone)
{
    ModelBox box("");
    box.Run(Type(0, "ab"));
    size_t start = 0, end = 0;
    ASSERT_TRUE(box.Apply(false, &start, &end));
    box.Run(Type(0, "x"));
    EXPECT_FALSE(box.history.CanRedo());
    EXPECT_EQ(box.history.StepCount(), 1u);
    ASSERT_TRUE(box.Apply(false, &start, &end));
    EXPECT_EQ(box.text, "");
}

// An undone run does not take in the keys typed after its redo.
TEST(TextHistory, ARedoneRunStaysAsItWas)
{
    ModelBox box("");
    box.Run(Type(0, "ab"));
    size_t start = 0, end = 0;
    ASSERT_TRUE(box.Apply(false, &start, &end));
    ASSERT_TRUE(box.Apply(true, &start, &end));
    box.Run(Type(2, "c"));
    ASSERT_TRUE(box.Apply(false, &start, &end));
    EXPECT_EQ(box.text, "ab");
}

TEST(TextHistory, KeepsAtLeast200StepsOfANote)
{
    ModelBox box("");
    std::vector<std::string> texts;
    for (int i = 0; i < 250; ++i) {
        texts.push_back(box.text);
        box.Run(Type(box.text.size(), "w "));
    }
    size_t start = 0, end = 0;
    for (int i = 249; i >= 0; --i) {
        ASSERT_TRUE(box.Apply(false, &start, &end)) << i;
        EXPECT_EQ(box.text, texts[static_cast<size_t>(i)]);
    }
}

// 82 A0 is あ, 82 A2 い, 82 A4 う; 83 A0 is another character with the trail A0.
TEST(TextHistory, ChangesWholeCharactersOfADoubleByteCodePage)
{
    struct CharacterCase {
        const char* what;
        std::string before, after;
        size_t at;
        std::string removed, inserted;
    };
    const CharacterCase cases[] = {
        {"the same lead byte", "\x82\xa0\x82\xa2", "\x82\xa0\x82\xa4", 2, "\x82\xa2", "\x82\xa4"},
        {"the same trail byte", "\x82\xa0x", "\x83\xa0x", 0, "\x82\xa0", "\x83\xa0"},
        {"a trail byte like the letter after", "a\x82\x61", "a\x82\x61\x61", 3, "", "\x61"},
    };
    TextFold fold;
    IdentityFold(&fold);
    MarkLeadByte(&fold, 0x82);
    MarkLeadByte(&fold, 0x83);
    for (const CharacterCase& c : cases) {
        SCOPED_TRACE(c.what);
        TextHistory history;
        history.Record(c.before, c.after, CHANGE_WHOLE, 0, 0, fold);
        TextReplacement r = {};
        ASSERT_TRUE(history.Undo(&r));
        EXPECT_EQ(r.at, c.at);
        EXPECT_EQ(*r.text, c.removed);
        EXPECT_EQ(r.length, c.inserted.size());
        std::string text = c.after;
        text.replace(r.at, r.length, *r.text);
        EXPECT_EQ(text, c.before);
    }
}

// A text changed some other way does not hold what the step replaces.
TEST(TextHistory, TellsATextChangedOutsideIt)
{
    const struct {
        const char* what;
        std::string text;
        bool holds;
    } cases[] = {
        {"as the history left it", "ab cd", true},      {"the step's text changed", "ab cx", false},
        {"shorter than the step's place", "ab", false}, {"empty", "", false},
        {"changed elsewhere only", "xb cd", true},
    };
    TextHistory history;
    TextFold fold;
    IdentityFold(&fold);
    history.Record("ab ", "ab cd", CHANGE_WHOLE, 0, 0, fold);
    TextReplacement undo = {};
    ASSERT_TRUE(history.Undo(&undo));
    for (const auto& c : cases)
        EXPECT_EQ(HoldsReplaced(c.text, undo), c.holds) << c.what;
    TextReplacement redo = {};
    ASSERT_TRUE(history.Redo(&redo));
    EXPECT_TRUE(HoldsReplaced("ab ", redo));
    EXPECT_FALSE(HoldsReplaced("a", redo));
}

std::string Filled(char c, size_t length)
{
    return std::string(length, c);
}

// Whole-note replacements of 32 KB in three notes, taking turns, pass the
// limit many times over: the bytes never exceed it, the newest steps of
// every note stay, and the oldest went first.
TEST(TextHistories, KeepAllTheNotesStepsWithinTheLimit)
{
    TextHistories histories(TEXT_HISTORY_LIMIT);
    TextFold fold;
    IdentityFold(&fold);
    int notes[3];
    std::string texts[3] = {"", "", ""};
    for (int round = 0; round < 300; ++round) {
        for (int n = 0; n < 3; ++n) {
            std::string next = Filled(static_cast<char>('a' + round % 26), 32766);
            histories.Record(&notes[n], texts[n], next, CHANGE_WHOLE,
                             static_cast<unsigned long>(round), fold);
            texts[n] = next;
            ASSERT_LE(histories.Bytes(), static_cast<size_t>(TEXT_HISTORY_LIMIT));
        }
    }
    EXPECT_GT(histories.Bytes(), static_cast<size_t>(TEXT_HISTORY_LIMIT) * 9 / 10);
    size_t counts[3];
    for (int n = 0; n < 3; ++n) {
        TextHistory* history = histories.Find(&notes[n]);
        ASSERT_NE(history, nullptr);
        counts[n] = history->StepCount();
        EXPECT_GT(counts[n], 50u);
        EXPECT_LT(counts[n], 300u) << "the oldest steps went";
        TextReplacement r = {};
        ASSERT_TRUE(history->Undo(&r));
        EXPECT_EQ(*r.text, Filled(static_cast<char>('a' + 298 % 26), 32766)) << "the newest stays";
    }
    // The notes took turns, so the first note lost the most, by one at most.
    EXPECT_LE(counts[0], counts[2]);
    EXPECT_LE(counts[2] - counts[0], 1u);
}

TEST(TextHistories, ForgetDropsOnlyTheNotesNamed)
{
    TextHistories histories(TEXT_HISTORY_LIMIT);
    TextFold fold;
    IdentityFold(&fold);
    int kept, gone;
    histories.Record(&kept, "", "kept", CHANGE_WHOLE, 0, fold);
    histories.Record(&gone, "", "gone", CHANGE_WHOLE, 0, fold);
    histories.ForgetIf([&](const void* key) { return key == &gone; });
    EXPECT_EQ(histories.Find(&gone), nullptr);
    ASSERT_NE(histories.Find(&kept), nullptr);
    EXPECT_TRUE(histories.Find(&kept)->CanUndo());
}

} // namespace
