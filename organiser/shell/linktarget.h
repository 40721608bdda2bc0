// Which text of a note the shell may open as a link: web and mail addresses
// only, so that a path to a program written in a note is never run, and
// only in a form the shell hands on whole. Platform-free.
#pragma once

#include <cstddef>

// The longest text handed to the shell. ShellExecuteA under Wine puts the
// address into the handler's command line in a buffer of 1,024 characters
// and ends the process from 984 characters of address on (984 and the 40 of
// the handler's own command make 1,024). 900 leaves a handler command of
// up to 124 characters its room; real addresses are far shorter.
#define LINK_LENGTH_LIMIT 900
#define LINK_BUFFER_SIZE (LINK_LENGTH_LIMIT + 1)

// The run of characters of a line (length bytes) that holds position caret
// (0 to length): up to the nearest blank, quote or angle bracket on either
// side. Returns where it starts; *runLength is 0 when the caret stands
// between two such characters.
size_t LinkRunAt(const char* line, size_t length, size_t caret, size_t* runLength);

// Writes into link (LINK_BUFFER_SIZE bytes) the text to hand to the shell
// for a candidate address of length bytes, without the blanks around it: a
// text that begins with "http://", "https://", "ftp://" or "mailto:" (in
// any case) as it stands, one that begins with "www." with "http://" in
// front. False, and nothing to open, for any other text, and for one that
// holds a blank, a quote or a control character or would be longer than
// LINK_LENGTH_LIMIT.
bool MakeShellLink(const char* text, size_t length, char* link);
