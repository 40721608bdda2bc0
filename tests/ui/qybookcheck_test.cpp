// qybook check judges books exactly as the organiser's loader does: the
// fuzzers' seed books, one of them with each seed password, and each of them
// cut short, with bytes changed, and with a changed body whose byte counts
// were made to fit again, so that the body checks decide.
#include "booktests.h"

#include <map>
#include <sstream>

namespace {

class QybookCheckTest : public OrganiserTest {};

enum class Judged { Sound, Damaged, WrongPassword };

struct Sample {
    std::string path;
    std::string password; // typed into the prompt, given to qybook
};

// The file with the plain body byte at changed, its counts made to fit.
std::string Forged(std::string file, const PasswordKey& key, size_t at)
{
    std::vector<uint8_t> image(file.begin(), file.end());
    if (!UnscrambleBody(image.data(), image.size(), key))
        return file;
    image[at] ^= 0x41;
    size_t imageSize = image.size() - kTableBlockSize;
    uint32_t counts[256];
    SealImage(image.data(), imageSize, key, counts);
    WriteTableBlock(counts, image.data() + imageSize);
    return AsBytes(image);
}

// Each seed book and password as it is and damaged in every way, written
// into the test folder.
std::vector<Sample> WriteSamples()
{
    // Every prompt costs a dialog under Wine: one book takes the passwords.
    std::vector<std::pair<MemoryBook, std::string>> books;
    for (const MemoryBook& book : SeedBooks())
        books.push_back({book, ""});
    for (const std::string& password : SeedPasswords())
        books.push_back({GardenBook(), password});
    books.push_back({NestedBook(kDeepestEntryDepth + 1), ""});
    std::vector<Sample> samples;
    for (const auto& [book, password] : books) {
        PasswordKey key = MakePasswordKey(password);
        const std::string file = AsBytes(EncodeMemoryBook(book, key));
        size_t body = kHeaderSize + book.name.size() + book.description.size() + 2;
        std::vector<std::string> variants = {file, file.substr(0, file.size() - 1),
                                             file.substr(0, file.size() / 2)};
        for (size_t at : {size_t(4), size_t(12), size_t(30), file.size() / 2, file.size() - 500}) {
            std::string changed = file;
            changed[at] ^= static_cast<char>(1 << (at % 8));
            variants.push_back(changed);
        }
        for (size_t at : {body + 3, body + 9, body + 16, body + 21, file.size() / 2})
            variants.push_back(Forged(file, key, std::min(at, file.size() - kTableBlockSize - 1)));
        for (const std::string& variant : variants) {
            std::string path = TestFolder() + "\\sample-" + std::to_string(samples.size()) + ".qy";
            EXPECT_TRUE(WriteWholeFile(path, variant));
            // A book without password whose mark got set is asked a password too.
            samples.push_back({path, password.empty() ? "unused" : password});
        }
    }
    return samples;
}

Judged LoaderJudges(const Sample& sample)
{
    DialogAnswerer answerer;
    answerer.Handle(TypePassword(sample.password));
    answerer.Press(IDOK);     // "Password is incorrect!"
    answerer.Press(IDCANCEL); // the prompt again
    bool loaded = LoadBook(sample.path.c_str(), true);
    DiscardAllBooks();
    if (loaded)
        return Judged::Sound;
    for (const ShownDialog& shown : answerer.shown) {
        if (shown.text.find("Password is incorrect!") != std::string::npos)
            return Judged::WrongPassword;
    }
    return Judged::Damaged;
}

// Adds the verdict of each line qybook printed: "PATH: ok, ..." on standard
// output, "qybook: PATH: damaged: ..." or a wrong password on standard error.
void ReadVerdicts(const std::string& commandLine, const std::string& password,
                  std::map<std::string, Judged>* judged)
{
    std::string output;
    EXPECT_GE(RunConsoleProgram(commandLine, password + "\n", &output), 0)
        << "qybook.exe did not run";
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        bool failure = line.compare(0, 8, "qybook: ") == 0;
        std::string rest = failure ? line.substr(8) : line;
        std::string path = rest.substr(0, rest.find(".qy: ") + 3);
        if (!failure)
            (*judged)[path] = Judged::Sound;
        else if (rest.find(": wrong password") != std::string::npos)
            (*judged)[path] = Judged::WrongPassword;
        else if (rest.find(": damaged: ") != std::string::npos)
            (*judged)[path] = Judged::Damaged;
    }
}

// qybook's verdict on each of the samples: a run for each password and each
// hundred of its samples (a command line holds 32767 characters).
std::map<std::string, Judged> QybookJudges(const std::vector<Sample>& samples)
{
    std::map<std::string, std::vector<std::string>> paths; // by password
    for (const Sample& sample : samples)
        paths[sample.password].push_back(sample.path);
    std::map<std::string, Judged> judged;
    for (const auto& [password, all] : paths) {
        for (size_t from = 0; from < all.size(); from += 100) {
            std::string files;
            for (size_t at = from; at < all.size() && at < from + 100; at++)
                files += " \"" + all[at] + "\"";
            ReadVerdicts(QybookCommand() + " check --password-stdin" + files, password, &judged);
        }
    }
    return judged;
}

TEST_F(QybookCheckTest, AgreesWithTheLoaderOnTheSeedBooksAndTheirDamage)
{
    const std::vector<Sample> samples = WriteSamples();
    std::map<std::string, Judged> qybook = QybookJudges(samples);
    ASSERT_EQ(qybook.size(), samples.size());
    std::map<Judged, int> seen;
    for (const Sample& sample : samples) {
        Judged loader = LoaderJudges(sample);
        EXPECT_EQ(qybook[sample.path], loader) << sample.path;
        seen[loader]++;
    }
    // Every verdict is among them.
    EXPECT_GT(seen[Judged::Sound], 0);
    EXPECT_GT(seen[Judged::Damaged], 0);
    EXPECT_GT(seen[Judged::WrongPassword], 0);
}

} // namespace
