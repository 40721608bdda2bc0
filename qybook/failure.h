// How qybook ends: its exit statuses, and the failure that carries one of
// them with the file and the reason up to main, which prints them as one
// line on standard error.
#pragma once

#include <string>

enum ExitStatus : int {
    kExitOk = 0,
    kExitNothing = 1,       // grep found nothing; salvage found the book damaged
    kExitUsage = 2,         // the command line is wrong
    kExitNotFound = 3,      // a file, or an item in a book, is not there or cannot be read
    kExitDamaged = 4,       // the book fails the organiser's checks
    kExitWrongPassword = 5, // the password is wrong or was not given
    kExitCannotWrite = 6,   // the new book, folder or file cannot be written
    kExitOverLimits = 7,    // what is to be imported breaks the organiser's limits
    kExitNoMemory = 8,
};

struct Failure {
    int status;
    std::string file; // "" when the failure concerns no file
    std::string reason;
};

[[noreturn]] void Fail(int status, const std::string& file, const std::string& reason);
// The reason of the last failed call of the C library (errno).
std::string SystemReason();
// Prints the failure as qybook's one line on standard error.
void ReportFailure(const Failure& failure);
