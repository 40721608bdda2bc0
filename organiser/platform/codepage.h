// The user's code page as the search, find and replace and the cuts of
// titles and texts read it (platform/localefold.cpp; the walk over its
// characters in platform/textfold.h).
#pragma once

#include "platform/textfold.h"

#include <cstddef>

// The code page's lead bytes, with every character compared as it is.
const TextFold& LocaleExactFold(void);
// The same with each character compared as CharUpperBuffA upper-cases it
// alone: a trail byte is never folded on its own.
const TextFold& LocaleUpperFold(void);
// Cuts text in place to at most limit bytes of whole characters.
void CutText(char* text, size_t limit);
