// placeholder until its change lands
#include "quillory.h"

FontSettingsRecord FontSettings;
int ColorScheme;
int xDivider;
int stagedColorScheme, stagedDivider;
bool LoadSettings(void) { return false; }
void SaveSettings(void) {}
const char* ProgramFolderPath(const char* f) { return f; }
