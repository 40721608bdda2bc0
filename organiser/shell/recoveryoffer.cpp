// Offering the recovery copies: when a book opens, and at start for the
// books that did not open from the start-up list, a copy newer than its book
// file asks whether to open the changes it holds; nothing is thrown away
// without a second question.
#include "books/books.h"
#include "platform/ui.h"
#include "shell/shell.h"
#include "tree/tree.h"

// Asks about one book's copy at a time and turns the answers into a RecoveryOffer, which tells the
// caller whether the book's own file is still to be loaded. The start-up pass goes through a
// listing of all copies, reports the unknown ones first, and then puts each book that is not open
// through the same questions, ignoring the result. The texts are formats: the offers take path and
// time, the unreadable one path and copy.
static const char OfferText[] =
    "Quillory did not close normally.\n\nThe book \"%s\" has changes that were never saved "
    "(last kept %s).\n\nOpen them?";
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

static bool BookFileGone(const char* path)
{
    if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES)
        return false;
    // Just these two errors mean the file is gone. After another failure, such as denied access,
    // the file may well exist, so the ordinary offer is shown.
    DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

RecoveryOffer OfferRecoveredChanges(const char* path)
{
    RecoveryFiles files;
    FILETIME written;
    // The order matters: the comparison uses the time that the search fills in.
    if (!FindRecoveryCopy(path, &files, &written) || !RecoveryCopyIsNewer(path, written))
        return RecoveryNotTaken;
    char when[64];
    FormatKeptTime(written, when);
    const char* offer = BookFileGone(path) ? OfferGoneText : OfferText;
    if (ShowMessage(Main().window, MB_YESNO | MB_ICONWARNING, offer, path, when) != IDYES) {
        // Only a Yes here deletes the files. Either answer returns RecoveryNotTaken, so the book's
        // own file is what loads.
        if (ShowMessage(Main().window, MB_YESNO | MB_ICONWARNING, DiscardText, path) == IDYES)
            DeleteRecoveryFiles(files);
        return RecoveryNotTaken;
    }
    switch (LoadRecoveredBook(files.copy, path)) {
    case Loaded:
        return RecoveryOpened;
    // Kept apart from RecoveryNotTaken, so that the caller can tell a cancelled load from a
    // refused offer.
    case LoadCancelled:
        return RecoveryCancelled;
    default:
        ShowMessage(Main().window, MB_ICONERROR, UnreadableText, path, files.copy);
        return RecoveryNotTaken;
    }
}

void OfferRecoveredBooks(void)
{
    RecoveryListing listing = ListRecoveryCopies();
    for (const std::string& copy : listing.unknown)
        ShowMessage(Main().window, MB_ICONERROR, UnknownCopyText, copy.c_str());
    for (const std::string& path : listing.books) {
        if (IsBookOpen(path.c_str()))
            continue;
        SetStatusProgress("Loading file: ", path.c_str());
        BusyScope busy;
        OfferRecoveredChanges(path.c_str());
        // Ended before the status bar is refreshed, not at the end of the scope; the destructor
        // then finds nothing left to end.
        busy.End();
        SetStatusText("");
        RefreshStatusText();
    }
}
