// versions and restore: the earlier versions the organiser kept of a book,
// listed oldest first, and one of them written as a new book file. The
// store is only read; the book is never written.
#include "commands.h"

#include "bookfile.h"
#include "codepage.h"
#include "failure.h"
#include "output.h"
#include "versionaccess.h"

#include <cstdio>

// Both commands look a book up in the store by its full path, so the path given must lead to the
// one its versions were kept under. Listing collects its lines and writes them out together.
// Restoring reads one version, encodes it as a book file in memory and only then writes the
// target.
int RunVersions(const VersionsOptions& options, const CommonOptions&)
{
    std::unique_ptr<VersionFiles> files = OpenVersionFiles(options.store);
    VersionStore store(*files);
    std::string out;
    for (const VersionInfo& info : store.List(StoreBookPath(options.book))) {
        char line[160];
        // A savedTime of 0 means none is known, and the time the version was kept is shown
        // instead.
        snprintf(line, sizeof line, "%u  %s  %llu bytes  %u changed, %u added, %u removed%s\n",
                 info.number,
                 VersionTimeText(info.savedTime ? info.savedTime : info.keptTime).c_str(),
                 (unsigned long long)info.size, info.changed, info.added, info.removed,
                 info.password ? "  (password)" : "");
        out += line;
    }
    WriteOut(out);
    return kExitOk;
}

struct ReadFailure {
    VersionResult result;
    int status;
    const char* reason;
};

// A result without a row here is taken as success by RunRestore, so each new failure needs its own
// row.
const ReadFailure kReadFailures[] = {
    {VersionResult::NotFound, kExitNotFound, "has no such version kept whole"},
    {VersionResult::WrongPassword, kExitWrongPassword, "wrong password for the version"},
    {VersionResult::Damaged, kExitDamaged, "the version is damaged in the store"},
    {VersionResult::Failed, kExitNotFound, "the store of versions cannot be read"},
};

int RunRestore(const VersionsOptions& options, const CommonOptions& common)
{
    std::string book = StoreBookPath(options.book);
    RefuseSameFile(options.book, options.to);
    // Compares full paths as text, which works even if no file is there: "x" and "./x" match.
    if (StoreBookPath(options.to) == book)
        Fail(kExitCannotWrite, options.to, "is the book itself; restore to another file");
    RefuseExisting(options.to, options.force);
    std::unique_ptr<VersionFiles> files = OpenVersionFiles(options.store);
    VersionStore store(*files);
    PasswordKey key = {};
    // A password is asked for only if this version needs one; otherwise the key stays zeroed.
    if (store.NeedsPassword(book, options.number)) {
        CodePage page = CodePageOf(common);
        PasswordSource passwords(common.passwordStdin, page);
        key = passwords.KeyFor(options.book);
    }
    VersionBook version;
    VersionResult result = store.Read(book, options.number, key, &version);
    for (const ReadFailure& failure : kReadFailures) {
        if (failure.result == result)
            Fail(failure.status, options.book,
                 std::string(failure.reason) + " (version " + std::to_string(options.number) + ")");
    }
    // The key that read the version also encodes the new file, so a version with a password is not
    // written out without it. The key is wiped right after this last use.
    std::vector<uint8_t> file = EncodeBook(VersionBookSource(version.entries), key);
    WipeKeyBytes(&key, sizeof key);
    WriteFileSafely(options.to,
                    std::string_view(reinterpret_cast<const char*>(file.data()), file.size()),
                    options.force);
    size_t sections = 0, notes = 0;
    for (const VersionEntry& entry : version.entries) {
        // Each comparison adds 1 or 0, so entries of other kinds are left out of both counts.
        sections += entry.kind == kEntrySection;
        notes += entry.kind == kEntryNote;
    }
    printf("%s: version %u into %s: %zu sections, %zu notes\n", options.book.c_str(),
           options.number, options.to.c_str(), sections, notes);
    return kExitOk;
}
