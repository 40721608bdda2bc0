// Reading and judging book files.
#include "bookfile.h"

#include "codepage.h"
#include "console.h"
#include "failure.h"

#include <cstdio>
#include <iostream>

namespace {

// Password bytes as the organiser takes them: 1 to 15 of them.
PasswordKey KeyOf(const std::string& password, const std::string& path)
{
    // The length is counted after ArgumentText has converted the password, so a UTF-8 é, two bytes
    // as typed, counts as one. An empty password is refused; it does not stand for "no password".
    if (password.empty() || password.size() > kKeySize)
        Fail(kExitWrongPassword, path, "a password has 1 to 15 characters");
    return MakePasswordKey(password);
}

} // namespace

FileImage ReadWholeFile(const std::string& path)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        Fail(kExitNotFound, path, SystemReason());
    FileImage image;
    uint64_t size = 0;
    bool known = OpenFileSize(file, &size);
    // A size above SIZE_MAX can occur only where size_t is narrower than 64 bits. The reason is
    // fetched before fclose, which may change errno.
    if (!known || size > SIZE_MAX) {
        std::string reason = known ? "too large to read" : SystemReason();
        fclose(file);
        Fail(kExitNotFound, path, reason);
    }
    image.size = static_cast<size_t>(size);
    image.bytes.reset(new uint8_t[image.size]);
    size_t read = fread(image.bytes.get(), 1, image.size, file);
    // A short read is a failure too, so the image holds exactly the size measured at the start. An
    // empty file passes here and is left to JudgeImage.
    bool failed = read != image.size || ferror(file);
    std::string reason = failed ? SystemReason() : "";
    fclose(file);
    if (failed)
        Fail(kExitNotFound, path, "cannot be read: " + reason);
    return image;
}

std::string PasswordSource::Ask(const std::string& path, const std::string& prompt)
{
    if (fromStandardInput_) {
        if (!read_) {
            read_ = true;
            if (!std::getline(std::cin, line_))
                Fail(kExitWrongPassword, path, "no password on standard input");
            if (!line_.empty() && line_.back() == '\r')
                line_.pop_back();
            line_ = page_.ArgumentText(line_);
        }
        return line_;
    }
    std::string typed;
    if (!StandardInputIsTerminal() || !ReadHiddenLine(prompt, &typed))
        Fail(kExitWrongPassword, path,
             "the book has a password: type it at a terminal or give it with --password-stdin");
    return page_.ArgumentText(typed);
}

PasswordKey PasswordSource::KeyFor(const std::string& path)
{
    return KeyOf(Ask(path, "Password for " + path + ": "), path);
}

PasswordKey PasswordSource::NewKey(const std::string& path)
{
    if (!fromStandardInput_)
        return PasswordKey{};
    return KeyOf(Ask(path, ""), path);
}

Judgement JudgeImage(uint8_t* image, size_t size, const std::string& path,
                     PasswordSource& passwords, PasswordKey* key, BodyView* body)
{
    // The frame comes first, so a file that is too short or no book is rejected before its
    // password flag is read or a password asked for. *key is then left untouched.
    BookFault frame = FindFrameFault(image, size);
    if (frame.kind != BookFaultKind::None)
        return {Verdict::Damaged, frame};
    *key = HasPasswordFlag(image) ? passwords.KeyFor(path) : PasswordKey{};
    // A match leaves the image unscrambled, so it must not be judged a second time. On a mismatch
    // a wrong key and a changed body look alike; the password flag decides which verdict is given.
    if (!UnscrambleBody(image, size, *key))
        return {HasPasswordFlag(image) ? Verdict::WrongPassword : Verdict::Damaged, {}};
    BookFault fault = FindBodyFault(image, size, kDeepestEntryDepth, body);
    return {fault.kind == BookFaultKind::None ? Verdict::Sound : Verdict::Damaged, fault};
}

std::string DescribeJudgement(const Judgement& judgement, size_t size)
{
    // Tested before the switch because this verdict carries fault kind None as well, which the
    // switch would report as changed bytes.
    if (judgement.verdict == Verdict::WrongPassword)
        return "wrong password (with a damaged body every password is wrong)";
    const BookFault& fault = judgement.fault;
    std::string at = std::to_string(fault.at);
    std::string value = std::to_string(fault.value);
    switch (fault.kind) {
    case BookFaultKind::None:
        return "the byte counts do not match the body: bytes of it have changed";
    case BookFaultKind::TooShort:
        // One kind covers both ends of the range, so the size picks the wording: a 40-byte file
        // gives "40 bytes long".
        return size < kSmallestBookSize
                   ? std::to_string(size) + " bytes long; a book has at least 1058"
                   : "longer than 4 GB; a book is not";
    case BookFaultKind::NoMagic:
        return "does not begin with \"TREE\": not a book file";
    case BookFaultKind::WrongTotalSize:
        return "the header gives the file size as " + value + ", but the file has " +
               std::to_string(size) + " bytes";
    case BookFaultKind::WrongTableOffset:
        // The counts belong in the last kTableBlockSize bytes, so the right offset follows from
        // the real size, not from the header.
        return "the header puts the byte counts at offset " + value + ", not at " +
               std::to_string(size - kTableBlockSize);
    case BookFaultKind::NoTableTag:
        return "no \"TABL\" at offset " + at + ", where the byte counts begin";
    case BookFaultKind::NameRunsOn:
        return "the book's name runs into the byte counts";
    case BookFaultKind::DescriptionRunsOn:
        return "the book's description (at offset " + at + ") runs into the byte counts";
    case BookFaultKind::EntryOutside:
        return "an entry offset points outside the body, to " + at;
    case BookFaultKind::EntryOutOfOrder:
        return "the entry offset " + at + " points back into entries read before (up to " + value +
               ")";
    case BookFaultKind::EntryRunsOn:
        return "the entry at offset " + at + " runs into the byte counts";
    case BookFaultKind::UnknownKind:
        return "the entry at offset " + at + " has kind " + value +
               ", neither section (1) nor note (2)";
    case BookFaultKind::NoteWithChildren:
        return "the note at offset " + at + " has children (at offset " + value + ")";
    case BookFaultKind::TooDeep:
        return "the entry at offset " + at + " lies deeper than " +
               std::to_string(kDeepestEntryDepth) + " levels";
    }
    return "damaged";
}

OpenedBook OpenBook(const std::string& path, PasswordSource& passwords)
{
    OpenedBook opened;
    opened.image = ReadWholeFile(path);
    BodyView body;
    Judgement judgement = JudgeImage(opened.image.bytes.get(), opened.image.size, path, passwords,
                                     &opened.key, &body);
    if (judgement.verdict == Verdict::WrongPassword)
        Fail(kExitWrongPassword, path, DescribeJudgement(judgement, opened.image.size));
    if (judgement.verdict == Verdict::Damaged)
        Fail(kExitDamaged, path, "damaged: " + DescribeJudgement(judgement, opened.image.size));
    // FromImage relies on the checks above. Its views point into the heap array that opened.image
    // owns; moving opened moves the pointer and not the bytes, so they stay valid, but the book
    // must not outlive the image.
    opened.book = Book::FromImage(opened.image.bytes.get(), body);
    return opened;
}
