// placeholder until its change lands
#include "quillory.h"

bool LoadBook(const char*, bool) { return false; }
void ReadEntries(HTREEITEM, const uint8_t*, uint32_t) {}
