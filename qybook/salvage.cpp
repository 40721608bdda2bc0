// salvage: a new, sound book of everything of a damaged one that its bytes
// still hold, and a report of what was lost. The damaged file is only read.
#include "commands.h"

#include "bookfile.h"
#include "failure.h"
#include "output.h"
#include "recover.h"

#include <cstdio>
#include <filesystem>

// Checks the target first, then reads the damaged book, rebuilds what it can through RecoverBook
// and writes the result as a new file. One key serves both ends: it unscrambles the old body and
// is handed on for the new one. A wrong password or an empty result is refused before anything is
// written.
int RunSalvage(const SalvageOptions& options, const CommonOptions& common)
{
    RefuseSameFile(options.book, options.to);
    RefuseExisting(options.to, options.force);
    FileImage image = ReadWholeFile(options.book);
    CodePage page = CodePageOf(common);
    PasswordSource passwords(common.passwordStdin, page);
    // The size test comes first, so that a file cut short before the flag is not read past its
    // end; such a file counts as having no password.
    bool password = image.size > kPasswordFlagOffset && HasPasswordFlag(image.bytes.get());
    PasswordKey key = password ? passwords.KeyFor(options.book) : PasswordKey{};
    std::string name = std::filesystem::path(options.book).filename().u8string();
    // The texts of recovery.book point into recovery.plain, so recovery must stay alive and
    // unchanged until the book is written.
    Recovery recovery = RecoverBook(image.bytes.get(), image.size, key, name);
    if (recovery.outcome == Recovery::WrongPassword)
        Fail(kExitWrongPassword, options.book,
             "wrong password: too many bytes would have changed for damage");
    if (recovery.outcome == Recovery::Nothing)
        Fail(kExitDamaged, options.book, "holds no more than a header: nothing to salvage");
    WriteBookSafely(options.to, recovery.book, key, options.force);
    WipeKeyBytes(&key, sizeof key);
    size_t counts[3] = {};
    size_t cut = 0; // titles the book file cannot hold whole
    for (uint32_t node = 0; node < recovery.book.Size(); node++) {
        // The kind is the index, so each kind must stay below 3.
        counts[recovery.book[node].kind]++;
        cut += recovery.book[node].title.size() > kMaxTitleLength;
    }
    if (cut != 0)
        recovery.report.push_back(std::to_string(cut) +
                                  " titles longer than 258 bytes were cut to 258, as the "
                                  "organiser saves them");
    printf("%s: %s into %s: %zu sections, %zu notes\n", options.book.c_str(),
           recovery.outcome == Recovery::Sound ? "sound, copied whole" : "salvaged",
           options.to.c_str(), counts[kEntrySection], counts[kEntryNote]);
    for (const std::string& line : recovery.report)
        printf("  %s\n", line.c_str());
    // A salvaged book gives kExitNothing although it was written, so that a script can tell it
    // from a sound copy.
    return recovery.outcome == Recovery::Sound ? kExitOk : kExitNothing;
}
