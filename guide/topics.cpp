// The topics in list order, and reading a topic's text out of the program.
#include "guide.h"

#include <cstdlib>

const GuideTopic GuideTopics[] = {
    {"What is Quillory?", IDR_TOPIC_WHAT}, {"Features", IDR_TOPIC_FEATURES},
    {"How to start?", IDR_TOPIC_START},    {"Interface", IDR_TOPIC_INTERFACE},
    {"Work with books", IDR_TOPIC_BOOKS},  {"Work with sections", IDR_TOPIC_SECTIONS},
    {"Work with notes", IDR_TOPIC_NOTES},  {"Tips and tricks", IDR_TOPIC_TIPS},
    {"Feedback", IDR_TOPIC_FEEDBACK},
};
const int GuideTopicCount = sizeof GuideTopics / sizeof GuideTopics[0];

// The text ends at the resource's end or at a zero byte in it, whichever
// comes first.
void LoadTopicText(HWND view, DWORD resource)
{
    HRSRC found = FindResourceA(GuideInstance, MAKEINTRESOURCEA(resource), RT_RCDATA);
    DWORD size = found ? SizeofResource(GuideInstance, found) : 0;
    HGLOBAL loaded = size ? LoadResource(GuideInstance, found) : nullptr;
    const char* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    if (!bytes)
        return;
    char* text = static_cast<char*>(calloc(size + 1, 1));
    if (!text) {
        SetWindowTextA(view, "");
        return;
    }
    for (DWORD i = 0; i < size && bytes[i]; ++i)
        text[i] = bytes[i];
    SetWindowTextA(view, text);
    free(text);
}
