// placeholder until its change lands
#include "quillory.h"

const SaveMessages CloseBookMessages = {}, SaveAllMessages = {};
SaveResult SaveBook(HTREEITEM) { return CannotCreate; }
bool CanOpenForWriting(const char*) { return false; }
bool MakeTempCopy(const char*, char tempName[MAX_PATH]) { tempName[0] = 0; return false; }
bool RestoreTempCopy(const char*, const char*) { return false; }
void RefreshFileFacts(BookRecord*) {}
bool SaveBookSafely(HWND, HTREEITEM, const SaveMessages&) { return false; }
