// What the note editor offers the rest of the organiser: RightPanel with
// TextBox and InfoPanel, the font and colours, find and replace in a note,
// and note import and export.
#pragma once

#include "platform/platform.h"

#define FIND_TEXT_SIZE 80
#define INFO_LINE_COUNT 6

// The record a modeless Find or Replace dialog keeps using while it is open.
struct DialogRecord {
    FINDREPLACEA record;
    char findWhat[FIND_TEXT_SIZE];
    char replaceWith[FIND_TEXT_SIZE];
};

// The note editor of the main window: RightPanel with TextBox and InfoPanel,
// the fonts and the brush they paint with, and the Find or Replace dialog
// over the note. The main window owns it; its windows go with the main
// window's children, its fonts and brush with it.
struct NoteEditor {
    HWND owner = nullptr; // the main window
    HWND rightPanel = nullptr, infoPanel = nullptr, textBox = nullptr;
    HFONT textBoxFont = nullptr;
    HBRUSH textBoxBrush = nullptr;
    int panelWidth = 0, panelHeight = 0; // RightPanel's client size at its last WM_SIZE
    HFONT panelFont = nullptr;           // InfoPanel's
    HWND infoLines[INFO_LINE_COUNT] = {};
    int infoWidth = 0; // InfoPanel's client width at its last WM_SIZE
    WNDPROC editProcedure = nullptr;
    HWND findReplaceDialog = nullptr;
    DialogRecord findRecord = {}, replaceRecord = {};
    // What the last search of either dialog looked for, as typed, for F3.
    char lastFindWhat[FIND_TEXT_SIZE] = {};
    bool lastMatchCase = false;
    bool wordWrap = false;     // TextBox wraps its lines (a setting of its own)
    size_t importReplaced = 0; // characters of the last UTF-8 file the code page lacked

    NoteEditor() = default;
    ~NoteEditor();
    NoteEditor(const NoteEditor&) = delete;
    NoteEditor& operator=(const NoteEditor&) = delete;
};

// The editor of the main window that exists; attached while it does.
NoteEditor& Editor(void);
void AttachNoteEditor(NoteEditor* editor);

// ---------------------------------------------------------------------------
// editor/rightpanel.cpp, editor/fontcolors.cpp, editor/textbox.cpp
// ---------------------------------------------------------------------------

#define RIGHT_PANEL_CLASS "_BookInfoClass_"
#define INFO_PANEL_CLASS "mypanel"

// Makes RightPanel (id 6) in owner with InfoPanel and TextBox, for this editor.
HWND CreateRightPanel(NoteEditor* editor, HWND owner);
LRESULT ChooseTextBoxFont(HWND window, WPARAM wParam);
LRESULT ChooseColorScheme(HWND window, WPARAM wParam);
void SchemeColors(int scheme, COLORREF* text, COLORREF* background);
// Creates the text box font from the LOGFONT, sets it and deletes the old one.
void ReplaceTextBoxFont(const LOGFONTA* font);
// First-edit marking and status refresh on key and button releases.
void SubclassTextBox(HWND textBox);
// A TextBox wrapped or not as wordWrap says, with the font, the limit and the
// subclass; NULL when it cannot be made.
HWND CreateTextBox(HWND panel);
LRESULT ToggleWordWrap(HWND window, WPARAM wParam, LPARAM lParam); // editor/wordwrap.cpp
// Sent to the owner when a new TextBox (lParam) has taken the old one's
// (wParam) place, so that what remembered the old one turns to the new.
#define QY_TEXT_BOX_REPLACED (WM_APP + 3)

// ---------------------------------------------------------------------------
// editor/textboxundo.cpp: undo and redo in TextBox
// ---------------------------------------------------------------------------
bool TextBoxCanUndo(void);
void UndoInTextBox(void);
bool TextBoxCanRedo(void);
void RedoInTextBox(void);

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
// editor/textboxunits.cpp: positions in an edit control; editor/notelimit.cpp
// ---------------------------------------------------------------------------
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
