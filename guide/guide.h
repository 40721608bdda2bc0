// The viewer's resource and control ids, shared by guide.rc and the code,
// and what its files offer each other. windres reads only the #defines.
#pragma once

#define IDM_GUIDE 1 // "&File" with "E&xit", "&?" with "&About"
#define IDI_GUIDE 1

#define IDC_TOPIC_LIST 101
#define IDC_TOPIC_VIEW 102

#define CMD_GUIDE_EXIT 201
#define CMD_GUIDE_ABOUT 202

// The topic texts, RCDATA in list order.
#define IDR_TOPIC_WHAT 1001
#define IDR_TOPIC_FEATURES 1002
#define IDR_TOPIC_START 1003
#define IDR_TOPIC_INTERFACE 1004
#define IDR_TOPIC_BOOKS 1005
#define IDR_TOPIC_SECTIONS 1006
#define IDR_TOPIC_NOTES 1007
#define IDR_TOPIC_TIPS 1008
#define IDR_TOPIC_FEEDBACK 1009

#ifndef RC_INVOKED
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#define GUIDE_CLASS "_UG_QY_"
#define GUIDE_TITLE "User's guide to Quillory"
#define SETUP_MUTEX "__Qy-Setup__"
#define GUIDE_MUTEX "Local\\Quillory-Guide" // one viewer per session

// winmain.cpp
extern HINSTANCE GuideInstance;

// guidewindow.cpp
LRESULT CALLBACK GuideWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// topics.cpp
struct GuideTopic {
    char title[260];
    DWORD resource; // the RCDATA that holds the topic's text
};
extern const GuideTopic GuideTopics[];
extern const int GuideTopicCount;
// Puts a topic's text into the view; a missing or empty resource leaves the
// view as it is, and no memory for the text empties it.
void LoadTopicText(HWND view, DWORD resource);
#endif
