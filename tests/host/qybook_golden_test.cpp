// qybook on the golden books of tests/fixtures/, whose bytes come from the
// format's description: check finds each sound and counts it, cat gives back
// every stored text byte for byte, and a locked one refuses a wrong password.
#include "qybookrun.h"

#include "../support/goldenbooks.h"

namespace {

class QybookGoldenTest : public QybookTest {
  protected:
    static std::string Fixture(const GoldenBook& golden)
    {
        return std::string(QY_FIXTURES_DIR) + "/" + golden.file;
    }
    // qybook with the arguments and the book, its password on standard input
    // when it has one.
    QybookRun RunOn(const GoldenBook& golden, std::vector<std::string> arguments,
                    const std::string& password) const
    {
        arguments.insert(arguments.begin() + 1, Fixture(golden));
        if (golden.password.empty())
            return Run(arguments);
        arguments.push_back("--password-stdin");
        return Run(arguments, password + "\n");
    }
};

TEST_F(QybookGoldenTest, CheckFindsEachSoundAndCountsIt)
{
    for (const GoldenBook& golden : GoldenBooks()) {
        SCOPED_TRACE(golden.file);
        QybookRun run = RunOn(golden, {"check"}, golden.password);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, Fixture(golden) + ": ok, " + std::to_string(golden.sections) +
                               " sections, " + std::to_string(golden.notes) + " notes, " +
                               std::to_string(std::filesystem::file_size(Fixture(golden))) +
                               " bytes\n");
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(QybookGoldenTest, CatGivesBackEveryTextAsStored)
{
    for (const GoldenBook& golden : GoldenBooks()) {
        SCOPED_TRACE(golden.file);
        // #0 is the book, then the entries in tree order.
        std::vector<std::string> texts = {golden.book.description};
        for (const MemoryEntry& entry : golden.book.entries)
            texts.push_back(entry.text);
        for (size_t number = 0; number < texts.size(); number++) {
            QybookRun run = RunOn(golden, {"cat", "#" + std::to_string(number)}, golden.password);
            EXPECT_EQ(run.status, 0) << "#" << number << ": " << run.err;
            EXPECT_TRUE(run.out == texts[number]) << "#" << number;
        }
    }
}

// A password one byte off: a locked book refuses it, an open one ignores it.
TEST_F(QybookGoldenTest, OnlyALockedBookRefusesAPasswordOneByteOff)
{
    for (const GoldenBook& golden : GoldenBooks()) {
        SCOPED_TRACE(golden.file);
        std::string wrong = golden.password.empty() ? "x" : golden.password;
        wrong.back() ^= 1;
        QybookRun run = Run({"check", Fixture(golden), "--password-stdin"}, wrong + "\n");
        bool locked = !golden.password.empty();
        EXPECT_EQ(run.status, locked ? 5 : 0);
        EXPECT_EQ(run.out.empty(), locked);
        EXPECT_EQ(run.err, locked ? "qybook: " + Fixture(golden) +
                                        ": wrong password (with a damaged body every password "
                                        "is wrong)\n"
                                  : "");
    }
}

} // namespace
