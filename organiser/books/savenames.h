// The names a save gives the files it makes besides the book: the new file
// it writes beside the book and renames over it, and the copy of the
// previous version that a rewrite in place keeps first; and the names of a
// book's recovery copy. Each follows from the book's path alone, so the next
// start finds what a save cut short, or the end of the program, left.
// Platform-free: built into the organiser and natively for the tests.
#pragma once

#include <cstddef>

// The new version is written under the book's path with this added.
constexpr char NewBookFileExtension[] = ".qysave";

// The new file's path into newPath (capacity bytes, terminator included);
// false, with newPath empty, when it does not fit.
bool NewBookFilePath(const char* bookPath, char* newPath, size_t capacity);

// The kept copy's file name: "QY", eight hexadecimal digits drawn from the
// path plus attempt, and ".tmp"; beside it, under the same name with ".txt",
// a text that names the book's path, so that a path whose digits another
// book's copy has taken moves on to the next ones. Spellings that differ
// only in the case of ASCII letters name one file on the file systems the
// organiser runs on, and give one name.
constexpr char KeptCopyExtension[] = ".tmp";
constexpr char KeptLabelExtension[] = ".txt";
constexpr size_t kKeptCopyNameSize = 15; // 14 characters and the terminator
// extension: KeptCopyExtension or KeptLabelExtension.
void KeptCopyFileName(const char* bookPath, unsigned attempt, const char* extension,
                      char name[kKeptCopyNameSize]);

// A recovery copy's file name: "QYR", eight hexadecimal digits and ".QY";
// beside it, under the same name with ".txt", a text that names the book's
// path. The digits are drawn from the path as the kept copy's are, plus
// attempt, so that a path whose digits another book's copy has taken moves
// on to the next ones.
constexpr char RecoveryCopyExtension[] = ".QY";
constexpr char RecoveryLabelExtension[] = ".txt";
constexpr char RecoveryJournalExtension[] = ".QYJ";
constexpr size_t kRecoveryNameSize = 16; // at most 15 characters and the terminator
// extension: RecoveryCopyExtension, RecoveryLabelExtension or
// RecoveryJournalExtension (the journal of changes made after the copy).
void RecoveryFileName(const char* bookPath, unsigned attempt, const char* extension,
                      char name[kRecoveryNameSize]);
