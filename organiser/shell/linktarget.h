// Which text of a note the shell may open as a link: web and mail addresses
// only, so that a path to a program written in a note is never run.
// Platform-free.
#pragma once

// What goes in front of the text when it is handed to the shell: "" for a
// text that is a link as it stands (it begins with "http://", "https://",
// "ftp://" or "mailto:", in any case), "http://" for one that begins with
// "www.", and NULL for any other text, which is not opened at all.
const char* LinkPrefix(const char* text);
