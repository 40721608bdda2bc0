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

// What a text of a note is for the shell: an address it may open, no web or
// mail address at all, or an address it cannot take as it stands.
enum LinkVerdict { LINK_OPENED, LINK_NONE, LINK_UNSAFE };

// Writes into link (LINK_BUFFER_SIZE bytes) the text to hand to the shell
// for a candidate address of length bytes, without the blanks around it: a
// text that begins with "http://", "https://", "ftp://" or "mailto:" (in
// any case) as it stands, one that begins with "www." with "http://" in
// front: LINK_OPENED. LINK_NONE, and nothing to open, for any other text;
// LINK_UNSAFE for an address that holds a blank, a quote, a control
// character or a % that does not begin an escape of two hexadecimal digits
// (the shell puts the value of %NAME% in its place), or would be longer
// than LINK_LENGTH_LIMIT.
LinkVerdict ShellLinkVerdict(const char* text, size_t length, char* link);
// LINK_OPENED only.
bool MakeShellLink(const char* text, size_t length, char* link);

// What Ctrl+L opens of a line (length bytes) with the selection from start
// to end (byte offsets, end at most length; selected says there is a
// selection, though the line may hold none of it): the selected text; with
// no selection, the address the caret stands in, or else the line's first
// address (a run of LinkRunAt's that begins like one, with more after its
// beginning).
LinkVerdict ChooseLineLink(const char* line, size_t length, size_t start, size_t end, bool selected,
                           char* link);
