// Text on the clipboard, as the paste and copy tests put it there and read it.
#include "harness.h"

#include <string.h>

bool PutOnClipboard(const std::string& text)
{
    if (!OpenClipboard(Main().window))
        return false;
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    bool put = false;
    if (block) {
        memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
        GlobalUnlock(block);
        put = SetClipboardData(CF_TEXT, block) != NULL;
        if (!put)
            GlobalFree(block);
    }
    CloseClipboard();
    return put;
}

std::string ClipboardText()
{
    std::string text;
    if (!OpenClipboard(NULL))
        return text;
    HANDLE data = GetClipboardData(CF_TEXT);
    if (data) {
        text = (const char*)GlobalLock(data);
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}
