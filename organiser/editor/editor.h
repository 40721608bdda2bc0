// What the note editor offers the rest of the organiser: RightPanel with
// TextBox and InfoPanel, the font and colours, find and replace in a note,
// and note import and export.
#pragma once

// ---------------------------------------------------------------------------
// editor/rightpanel.cpp, editor/fontcolors.cpp, editor/textbox.cpp
// ---------------------------------------------------------------------------
extern HWND RightPanel, InfoPanel, TextBox;
extern HFONT TextBoxFont;
extern HBRUSH TextBoxBrush;
extern int panelWidth, panelHeight;

#define RIGHT_PANEL_CLASS "_BookInfoClass_"
#define INFO_PANEL_CLASS "mypanel"

HWND CreateRightPanel(HWND owner);
LRESULT ChooseTextBoxFont(HWND window, WPARAM wParam);
LRESULT ChooseColorScheme(HWND window, WPARAM wParam);
void SchemeColors(int scheme, COLORREF* text, COLORREF* background);
// Creates the text box font from the LOGFONT, sets it and deletes the old one.
void ReplaceTextBoxFont(const LOGFONTA* font);
// First-edit marking and status refresh on key and button releases.
void SubclassTextBox(HWND textBox);

// ---------------------------------------------------------------------------
// editor/infopanel.cpp (formatters in editor/infoformat.portable.cpp)
// ---------------------------------------------------------------------------
LRESULT CALLBACK InfoPanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void RefreshInfoPanel(void);

// ---------------------------------------------------------------------------
// editor/findreplace.cpp: the modeless Find and Replace dialogs
// ---------------------------------------------------------------------------
extern HWND FindReplaceDialog;
LRESULT HandleFindReplace(HWND window, WPARAM wParam, LPARAM lParam);
LRESULT FindInNote(HWND window, WPARAM wParam, LPARAM lParam);    // 147
LRESULT ReplaceInNote(HWND window, WPARAM wParam, LPARAM lParam); // 148

// ---------------------------------------------------------------------------
// editor/noteio.cpp: note import and export
// ---------------------------------------------------------------------------
LRESULT SaveNoteToFile(HWND window, WPARAM wParam, LPARAM lParam);   // 145
LRESULT LoadNoteFromFile(HWND window, WPARAM wParam, LPARAM lParam); // 146

// ---------------------------------------------------------------------------
// Each file's state back to how the program starts (defined at the end of the
// file named), for a new main window in the same process
// ---------------------------------------------------------------------------
void ResetRightPanelState(void);  // editor/rightpanel.cpp
void ResetFindReplaceState(void); // editor/findreplace.cpp
void ResetTextBoxState(void);     // editor/textbox.cpp
void ResetInfoPanelState(void);   // editor/infopanel.cpp
