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
// A TextBox wrapped or not as WordWrap says, with the font, the limit and the
// subclass; NULL when it cannot be made.
HWND CreateTextBox(HWND panel);
LRESULT ToggleWordWrap(HWND window, WPARAM wParam, LPARAM lParam); // editor/wordwrap.cpp

// ---------------------------------------------------------------------------
// editor/infopanel.cpp (formatters in editor/infoformat.portable.cpp)
// ---------------------------------------------------------------------------
LRESULT CALLBACK InfoPanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void RefreshInfoPanel(void);

// ---------------------------------------------------------------------------
// editor/findreplace.cpp: the modeless Find and Replace dialogs;
// editor/textboxsearch.cpp: search and replace on an edit control
// (the text work in editor/textsearch.portable.cpp)
// ---------------------------------------------------------------------------
extern HWND FindReplaceDialog;
LRESULT OpenFindDialog(HWND window, WPARAM wParam, LPARAM lParam);    // 147
LRESULT OpenReplaceDialog(HWND window, WPARAM wParam, LPARAM lParam); // 148
LRESULT HandleFindReplace(HWND window, WPARAM wParam, LPARAM lParam);
LRESULT FindAgain(HWND window, WPARAM wParam, LPARAM lParam); // F3, dialog open or not
// Keeps the open dialog in sight above the main window while that is active
// (nowActive), and an ordinary window just above it otherwise.
void KeepFindDialogInFront(HWND nowActive);
// 1 when found, with the caret at the start of the match.
int FindInTextBox(HWND edit, const char* pattern, bool caseSensitive);
// Selects the pattern's characters from the caret on (the match FindInTextBox
// found) and scrolls them into view.
void SelectPatternAtCaret(HWND edit, const char* pattern);
// 1 when the match at the selection's start or after it was replaced.
int ReplaceNextInTextBox(HWND edit, const char* pattern, const char* replacement,
                         bool caseSensitive);
// The number of replacements; stoppedAtLimit tells that one more would have
// taken the text past NOTE_LIMIT.
int ReplaceAllInTextBox(HWND edit, const char* pattern, const char* replacement, bool caseSensitive,
                        bool* stoppedAtLimit);

#define NOTE_SIZE_WARNING "Note size can't be more than 32 Kb!"

// ---------------------------------------------------------------------------
// editor/localefold.cpp: the user's code page (the walk in tree/textfold.h);
// editor/textboxunits.cpp: positions in an edit control; editor/notelimit.cpp
// ---------------------------------------------------------------------------
struct TextFold;
// The code page's lead bytes, with every character compared as it is.
const TextFold& LocaleExactFold(void);
// The same with each character compared as CharUpperBuffA upper-cases it
// alone: a trail byte is never folded on its own.
const TextFold& LocaleUpperFold(void);
// Cuts text in place to at most limit bytes of whole characters.
void CutText(char* text, size_t limit);
// An edit control's positions (EM_GETSEL, EM_SETSEL, EM_REPLACESEL) and its
// limit count characters, not bytes (as the ANSI edit control does under
// Wine in a double-byte code page; elsewhere it counts bytes).
bool EditCountsCharacters(void);
// The control's position of a byte offset in its text, and back.
DWORD ControlPosition(const char* text, size_t offset);
size_t TextOffset(const char* text, DWORD position);
// TextBox's subclass asks before text goes in by typing (WM_CHAR), pasting
// or EM_REPLACESEL: true lets the message through; false when the note
// would pass NOTE_LIMIT bytes, after putting in what fits and reporting
// EN_MAXTEXT as the control does at its own limit.
bool FitsNoteLimit(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------------------
// editor/noteexport.cpp and editor/noteimport.cpp: notes to and from text files
// ---------------------------------------------------------------------------
LRESULT SaveNoteToFile(HWND window, WPARAM wParam, LPARAM lParam);   // 145
LRESULT LoadNoteFromFile(HWND window, WPARAM wParam, LPARAM lParam); // 146
// 1 when the file's text is now in TextBox (marked modified), else 0 after
// the file's message, if any.
int ReadTextFile(const char* path);

// ---------------------------------------------------------------------------
// Each file's state back to how the program starts (defined at the end of the
// file named), for a new main window in the same process
// ---------------------------------------------------------------------------
void ResetRightPanelState(void);  // editor/rightpanel.cpp
void ResetFindReplaceState(void); // editor/findreplace.cpp
void ResetTextBoxState(void);     // editor/textbox.cpp
void ResetInfoPanelState(void);   // editor/infopanel.cpp
