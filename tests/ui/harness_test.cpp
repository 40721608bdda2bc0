// The test library's dialog answering, checked against the system's own boxes.
#include "harness.h"

// Answers are used up in the order they were queued: No goes to the first box and OK to the
// second. What each box showed is recorded in the same order.
TEST(DialogAnswerer, RecordsAndAnswersMessageBoxes)
{
    DialogAnswerer answerer;
    answerer.Press(IDNO);
    answerer.Press(IDOK);
    EXPECT_EQ(MessageBoxA(NULL, "Save?", "Quillory", MB_YESNOCANCEL | MB_ICONWARNING), IDNO);
    EXPECT_EQ(MessageBoxA(NULL, "Broken", "Other", MB_ICONERROR), IDOK);
    ASSERT_EQ(answerer.shown.size(), 2u);
    EXPECT_EQ(answerer.shown[0].text, "Save?");
    EXPECT_EQ(answerer.shown[0].caption, "Quillory");
    EXPECT_EQ(answerer.shown[0].icon, (UINT)MB_ICONWARNING);
    EXPECT_EQ(answerer.shown[0].buttons, (UINT)MB_YESNOCANCEL);
    EXPECT_EQ(answerer.shown[1].icon, (UINT)MB_ICONERROR);
    EXPECT_EQ(answerer.shown[1].buttons, (UINT)MB_OK);
    EXPECT_EQ(answerer.unanswered, 0);
}

// With no answer queued the box is closed as cancelled and counted, so a test with an unexpected
// box goes on and does not hang.
TEST(DialogAnswerer, DismissesWhatNobodyAnswers)
{
    DialogAnswerer answerer;
    EXPECT_EQ(MessageBoxA(NULL, "Again?", "Quillory", MB_YESNOCANCEL), IDCANCEL);
    EXPECT_EQ(answerer.unanswered, 1);
}

TEST(DialogAnswerer, AnswersTheSaveDialogWithAPath)
{
    std::string path = TestFolder() + "\\chosen.qy";
    DialogAnswerer answerer;
    answerer.Handle(ChooseFileAnswer(path));
    char buffer[MAX_PATH] = "";
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    // The filter is a list of null-terminated strings ended by an empty one. The literal's own
    // terminator after the written \0 supplies that end.
    dialog.lpstrFilter = "Quillory books\0*.QY\0";
    dialog.lpstrFile = buffer;
    dialog.nMaxFile = MAX_PATH;
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    ASSERT_TRUE(GetSaveFileNameA(&dialog));
    // The path already has its extension, and it has to come back unchanged.
    EXPECT_STREQ(buffer, path.c_str());
}
