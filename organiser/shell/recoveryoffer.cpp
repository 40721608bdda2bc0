// Offering the recovery copies: when a book opens, and at start for the
// books that did not open from the start-up list, a copy of changes its file
// does not hold asks whether to open them; nothing is thrown away without a
// second question.
#include "books/books.h"
#include "platform/ui.h"
#include "shell/shell.h"
#include "tree/tree.h"

static const char OfferText[] =
    "Quillory did not close normally.\n\nThe book \"%s\" has changes that were never saved "
    "(last kept %s).\n\nOpen them?";
static const char OfferChangedText[] =
    "Quillory did not close normally.\n\nThe book \"%s\" has changes that were never saved "
    "(last kept %s). Its file has changed since then.\n\nOpen them?";
static const char OfferGoneText[] =
    "Quillory did not close normally.\n\nThe book \"%s\" has changes that were never saved "
    "(last kept %s), and its file is no longer there.\n\nOpen them? Then keep them with "
    "\"Save book as...\".";
static const char DiscardText[] =
    "Discard the changes of the book \"%s\" that were never saved?\n\nNo keeps them, to be "
    "offered again the next time the book opens.";
static const char UnreadableText[] =
    "The changes of the book \"%s\" that were never saved cannot be read from the "
    "file:\n%s\n\nThe file is left where it is.";
static const char UnknownCopyText[] =
    "This file of changes that were never saved cannot be read:\n%s\n\nIt is left where it "
    "is.";

// The copy's time in the user's own short date and time.
static void FormatKeptTime(const FILETIME& written, char text[64])
{
    FILETIME local;
    SYSTEMTIME time;
    char date[32] = "", clock[32] = "";
    // When either conversion fails, both parts stay empty and the offer is still made, with only a
    // space for the time.
    if (FileTimeToLocalFileTime(&written, &local) && FileTimeToSystemTime(&local, &time)) {
        GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, date, sizeof date);
        GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &time, nullptr, clock, sizeof clock);
    }
    wsprintfA(text, "%s %s", date, clock);
}

// The question for each standing of a copy that holds changes.
struct OfferQuestion {
    RecoveryStanding standing;
    const char* text;
};
static const OfferQuestion OfferQuestions[] = {
    {CopyOverSameFile, OfferText},
    {CopyOverChangedFile, OfferChangedText},
    {CopyOverGoneFile, OfferGoneText},
};

static const char* QuestionFor(RecoveryStanding standing)
{
    for (const OfferQuestion& question : OfferQuestions) {
        if (question.standing == standing)
            return question.text;
    }
    return nullptr;
}

RecoveryOffer OfferRecoveredChanges(const char* path)
{
    RecoveryCopy copy;
    if (!JudgeRecoveryCopy(path, &copy))
        return RecoveryNotTaken;
    const char* offer = QuestionFor(copy.standing);
    if (!offer) {
        DeleteRecoveryFiles(copy.files);
        return RecoveryNotTaken;
    }
    char when[64];
    FormatKeptTime(copy.written, when);
    if (ShowMessage(Main().window, MB_YESNO | MB_ICONWARNING, offer, path, when) != IDYES) {
        if (ShowMessage(Main().window, MB_YESNO | MB_ICONWARNING, DiscardText, path) == IDYES)
            DeleteRecoveryFiles(copy.files);
        return RecoveryNotTaken;
    }
    const SourceIdentity* source = copy.standing == CopyOverChangedFile ? &copy.source : nullptr;
    switch (LoadRecoveredBook(copy.files, path, source)) {
    case Loaded:
        return RecoveryOpened;
    case LoadCancelled:
        return RecoveryCancelled;
    default:
        ShowMessage(Main().window, MB_ICONERROR, UnreadableText, path, copy.files.copy);
        return RecoveryNotTaken;
    }
}

// A book whose file is there opens as the start-up list's do, the offer
// first; No, No then opens the file. A gone book's copy is only offered.
void OfferRecoveredBooks(void)
{
    RecoveryListing listing = ListRecoveryCopies();
    for (const std::string& copy : listing.unknown)
        ShowMessage(Main().window, MB_ICONERROR, UnknownCopyText, copy.c_str());
    for (const std::string& path : listing.books) {
        RecoveryCopy copy;
        if (IsBookOpen(path.c_str()) || !JudgeRecoveryCopy(path.c_str(), &copy))
            continue;
        if (copy.standing == CopyAddsNothing) {
            DeleteRecoveryFiles(copy.files);
        } else if (copy.standing != CopyOverGoneFile) {
            LoadBookWithProgress(path.c_str(), false);
        } else {
            SetStatusProgress("Loading file: ", path.c_str());
            BusyScope busy;
            OfferRecoveredChanges(path.c_str());
            busy.End();
            SetStatusText("");
            RefreshStatusText();
        }
    }
}
