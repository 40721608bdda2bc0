// What the note editor offers the rest of the organiser: RightPanel with
// TextBox and InfoPanel, the font and colours, find and replace in a note,
// and note import and export.
#pragma once

#include "editor/texthistory.h"
#include "platform/platform.h"

#include <string>

struct NodeRecord; // books/records.h
struct BookRecord;

#define FIND_TEXT_SIZE 80
#define INFO_LINE_COUNT 6

// The record a modeless Find or Replace dialog keeps using while it is open.
struct DialogRecord {
    FINDREPLACEA record;
    char findWhat[FIND_TEXT_SIZE];
    char replaceWith[FIND_TEXT_SIZE];
};

// The note the text box shows: its record (through it, its book), the edit
// typed into the text box that the record does not hold yet, which the
// control's modified flag marks, and the undo history of every note edited
// in this run. The tree asks it to show a record and to commit the edit; it
// tells the main window what changed by the main window's messages
// (QY_BOOK_CHANGED, QY_REFRESH_STATUS), and knows nothing of the tree. Its
// functions are in editor/notesession.cpp and editor/textboxundo.cpp, and
// the conversions between the text's byte offsets and the control's
// positions in editor/textboxunits.cpp.
struct NoteSession {
    NodeRecord* shown = nullptr; // NULL while the text box shows no record
    bool itemSelected = false;   // the tree has a selection, an item without a record too
    const char* caretNote = nullptr;
    DWORD noteStart = 0, noteEnd = 0; // the selection the note is about
    TextHistories histories{TEXT_HISTORY_LIMIT};
    std::string seen; // the text box's text as the history last saw it
    // What the message the text box is handling does to its text.
    ChangeCause cause = CHANGE_WHOLE;
    // The session itself is putting text in (a note shown, an undo, word
    // wrap's new box): no step is recorded for it.
    bool quiet = false;
    // A new item, shown since it was made, whose placeholder text is to be
    // selected when the text box first gets the focus; NULL when none.
    const NodeRecord* newItem = nullptr;
};

// The note editor of the main window: RightPanel with TextBox and InfoPanel,
// the fonts and the brush they paint with, and the Find or Replace dialog
// over the note. The main window owns it; its windows go with the main
// window's children, its fonts and brush with it.
struct NoteEditor {
    HWND owner = nullptr; // the main window
    HWND rightPanel = nullptr, infoPanel = nullptr, textBox = nullptr;
    HWND emptyHint = nullptr; // RightPanel's line while no book is open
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
    bool importUtf8 = false;   // the last file loaded was UTF-8
    NoteSession session;

    NoteEditor() = default;
    ~NoteEditor();
    NoteEditor(const NoteEditor&) = delete;
    NoteEditor& operator=(const NoteEditor&) = delete;
};

// The editor of the main window that exists; attached while it does.
NoteEditor& Editor(void);
void AttachNoteEditor(NoteEditor* editor);

// ---------------------------------------------------------------------------
// editor/notesession.cpp: the record the text box shows and its pending edit
// ---------------------------------------------------------------------------
// The tree's selection has changed, to an item (itemSelected) or to none:
// the text box shows the item's record's text (none for NULL) with no edit
// pending, and the panels and the status bar show what fits it. An item
// without a record leaves the panels as they are.
void ShowNote(NodeRecord* record, bool itemSelected);
// The record the text box shows, and its book (NULL for none).
NodeRecord* ShownRecord(void);
BookRecord* ShownBook(void);
bool ShowsNote(void); // the shown record is a note
// The shown record was just made with its placeholder text: when the text
// box first gets the focus while it is shown, the text is selected, so the
// first key typed replaces it.
void MarkNewItem(const NodeRecord* record);
// The text box got the focus.
void OnTextBoxFocus(void);
// The record is going: the text box no longer shows it.
void ForgetShownRecord(const NodeRecord* record);
// The text box's text into the record (when there is one), and no edit
// pending. False, with the edit left in the text box and still marked, when
// no memory for the new text could be had.
bool StoreNodeText(NodeRecord* record);
// The text box shows the record's text (none for NULL), with no edit pending.
void ShowNodeText(const NodeRecord* record);
// Stores a pending edit into the shown record and marks its book; false
// when memory for it ran out, after telling the user.
bool CommitTextBox(void);
// The same without a word, for the opening of a menu.
bool StorePendingEdit(void);
// Before the tree's selection moves: a pending edit goes into the record
// the text box shows; false, after telling the user, when it could not, and
// the selection stays.
bool StoreEditBeforeLeaving(void);
// The text box holds an edit of the book that its records do not have yet.
bool HasPendingEdit(const BookRecord& book);
// The shown record when it has, with that edit's text; NULL otherwise.
const NodeRecord* PendingEdit(const BookRecord& book, std::string* text);
// The text box's text changed: a pending edit marks its book changed since
// its last recovery copy, and the main window hears of it.
void OnTextBoxChange(void);
// The first key release that changed the text marks the shown book modified.
void MarkFirstEdit(void);
// A word for the status bar about the caret where it stands (why Ctrl+L
// opened nothing): the status bar shows it instead of the caret's place
// until the selection moves or the text changes. CaretNote gives it, NULL
// once that happened.
void SetCaretNote(const char* note);
const char* CaretNote(void);
// The record's book is modified and changed since its last recovery copy,
// and the main window hears of it.
void MarkBookModified(NodeRecord* record);

// ---------------------------------------------------------------------------
// editor/textboxundo.cpp: the text box's undo and redo, by the note session's
// history (steps in editor/texthistory.portable.cpp)
// ---------------------------------------------------------------------------
// The text box's text changed: a step for the shown record, unless the
// session put the text in itself.
void RecordTextBoxChange(void);
// What the history has seen is the text box's text as it is now.
void SyncTextBoxHistory(void);
// The text box's own procedure handles a message whose change comes about
// as cause says.
LRESULT PassToTextBox(HWND box, UINT message, WPARAM wParam, LPARAM lParam, ChangeCause cause);
bool TextBoxCanUndo(void);
void UndoInTextBox(void);
bool TextBoxCanRedo(void);
void RedoInTextBox(void);
// The records at and below branch are going: their histories go with them.
void ForgetTextHistories(const NodeRecord* branch);

// ---------------------------------------------------------------------------
// editor/rightpanel.cpp, editor/fontcolors.cpp, editor/textbox.cpp
// ---------------------------------------------------------------------------

#define RIGHT_PANEL_CLASS "_BookInfoClass_"
#define EMPTY_WINDOW_HINT "Create a book with Ctrl+B, or open one with Ctrl+O"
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
LRESULT FindAgain(HWND window, WPARAM wParam, LPARAM lParam);    // F3, dialog open or not
LRESULT FindPrevious(HWND window, WPARAM wParam, LPARAM lParam); // Shift+F3, the same
// Keeps the open dialog in sight above the main window while that is active
// (nowActive), and an ordinary window just above it otherwise.
void KeepFindDialogInFront(HWND nowActive);
// 1 when found, with the caret at the start of the match.
int FindInTextBox(HWND edit, const char* pattern, bool caseSensitive);
// 1 when a match ends at or before the selection's start, with the last such
// match selected; 0 with the caret at the selection's start otherwise.
int FindPreviousInTextBox(HWND edit, const char* pattern, bool caseSensitive);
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
// Where the selection's end stands in the text box, for the status bar:
// the bytes of the whole text (a line break counts two), the line (from 1)
// and the count of lines, and the column (from 1) in the control's own
// positions, as the user counts characters. With word wrap on, the lines
// are the note's own, not the ones the box wraps them into.
struct CaretPlace {
    int bytes, line, lines, column;
};
CaretPlace TextBoxCaretPlace(void);
// The line of the text box that holds the selection's start (with word
// wrap on, the note's own line, however it is wrapped), with the
// selection's start and end as byte offsets in that line (the end cut at
// the line's end), and whether there is a selection at all. False without
// memory for the line.
struct CaretLine {
    std::string text;
    size_t start, end;
    bool selected;
};
bool TextBoxCaretLine(CaretLine* line);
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
// Sent to the owner when a file's text has gone into TextBox for the record
// (wParam), whose text as it was is lParam (NULL for none; valid during the
// call only).
#define QY_NOTE_LOADED (WM_APP + 6)
// 1 when the file's text is now in TextBox (marked modified), else 0 after
// the file's message, if any.
int ReadTextFile(const char* path);
