// placeholder until its change lands
#include "quillory.h"

bool LoadStartupList(void) { return false; }
void WriteStartupList(void) {}
