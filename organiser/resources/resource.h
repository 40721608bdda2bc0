// Every resource, control and command number of the organiser, shared by the
// .rc files and the code. Only plain #defines: windres reads this file too.
#pragma once

// --- icons, cursors, bitmaps ----------------------------------------------
#define IDI_PROGRAM 1
#define IDI_BOOK 10
#define IDI_BOOK_OPEN 11
#define IDI_SECTION 12
#define IDI_SECTION_OPEN 13
#define IDI_NOTE 14
#define IDI_NOTE_OPEN 15

#define IDCUR_SPLITTER 1 // double arrow across a bar, hot spot 15, 12
#define IDCUR_COPY 2     // arrow with a plus sign, hot spot 0, 0
#define IDCUR_NODROP 3   // circle with a slash, hot spot 15, 15
#define IDCUR_BUSY 4     // hourglass, hot spot 16, 16

#define IDB_TOOLBAR 100 // 19 images of 16 x 16
#define IDB_ABOUT 101   // 100 x 100, 16 colours: the About box's picture

// --- menus and accelerators -------------------------------------------------
#define IDM_MAIN 1
#define IDM_SHORTCUT_BOOK 2
#define IDM_SHORTCUT_SECTION 3
#define IDM_SHORTCUT_NOTE 4
#define IDA_MAIN 1

// --- commands -------------------------------------------------------------
#define CMD_SAVE_ALL 101
#define CMD_SAVE_AS 102
#define CMD_SEARCH 103
#define CMD_EXIT 108
#define CMD_UNDO 111
#define CMD_CUT 112
#define CMD_COPY 113
#define CMD_PASTE 114
#define CMD_DATE_TIME 115
#define CMD_SELECT_ALL 116
#define CMD_NEW_BOOK 121
#define CMD_OPEN_BOOK 122
#define CMD_CLOSE_BOOK 123
#define CMD_SET_PASSWORD 126
#define CMD_ADD_SECTION 131
#define CMD_DELETE_SECTION 132
#define CMD_MOVE_SECTION 133
#define CMD_COPY_SECTION 134
#define CMD_ADD_NOTE 141
#define CMD_DELETE_NOTE 142
#define CMD_MOVE_NOTE 143
#define CMD_COPY_NOTE 144
#define CMD_EXPORT_NOTE 145
#define CMD_IMPORT_NOTE 146
#define CMD_FIND 147
#define CMD_REPLACE 148
#define CMD_FONT 149
#define CMD_SCHEME_FIRST 151 // "Black on White"
#define CMD_SCHEME_GREEN_ON_BLACK 152
#define CMD_SCHEME_LIGHT_BLUE_ON_BROWN 153
#define CMD_SCHEME_YELLOW_ON_BLUE 154
#define CMD_SCHEME_LIGHT_BLUE_ON_BLUE 155
#define CMD_SCHEME_LAST 156 // "Black on Grey"
#define CMD_OPEN_LINK 160
#define CMD_USERS_GUIDE 161
#define CMD_ABOUT 162
#define CMD_DELETE_KEY 201
#define CMD_MOVE_KEY 202
#define CMD_COPY_KEY 203
#define CMD_SWITCH_FOCUS 204
#define CMD_RENAME 205
// Commands beyond those above, numbered clear of 101 to 205.
#define CMD_FIND_AGAIN 210       // F3
#define CMD_CONTEXT_MENU 211     // Shift+F10 and the menu key
#define CMD_WORD_WRAP 212        // "&Notes": "&Word wrap"
#define CMD_REDO 213             // "&Edit": "&Redo", Ctrl+Y and Ctrl+Shift+Z
#define CMD_EARLIER_VERSIONS 215 // "&Books": "Earlier &versions" and an ellipsis
#define CMD_RECENT_FIRST 221     // the recent books in "&Books", the most recent first
#define CMD_RECENT_LAST 228
// Shift+F3: the match before the selection of the last search's text.
#define CMD_FIND_PREVIOUS 214

// Position of the "C&olors" sub-menu inside "&Notes", and of "&Notes" in the bar.
#define MENU_POS_NOTES 4
#define MENU_POS_COLORS 14
// Position of "&Books" in the bar, and of its first recent book (after the
// separator, before "Set &password").
#define MENU_POS_BOOKS 2
#define MENU_POS_RECENT 4

// --- controls of the main window -----------------------------------------
#define IDC_TOOLBAR 1
#define IDC_TREE 2
#define IDC_STATUSBAR 3
#define IDC_TEXTBOX 4
#define IDC_RIGHTPANEL 6
#define IDC_INFOPANEL 15
#define IDC_INFO_FIRST_LINE 8 // lines 8 to 13 of the information panel

// --- dialog 4: set or change password ------------------------------------
#define IDD_SET_PASSWORD 4
#define IDC_SETPW_GROUP 104
#define IDC_SETPW_LABEL 105
#define IDC_SETPW_EDIT 106
#define IDC_SETPW_MASK 109
#define IDC_SETPW_HELP 111
#define IDC_SETPW_LENGTH 112
#define IDC_SETPW_CONFIRM 113       // the new password typed again
#define IDC_SETPW_CONFIRM_LABEL 114 // its label

// --- dialog 5: password prompt -----------------------------------------------
#define IDD_PASSWORD_PROMPT 5
#define IDC_PROMPT_EDIT 101
#define IDC_PROMPT_GROUP 102
#define IDC_PROMPT_MASK 103
#define IDC_PROMPT_FILE 104
#define IDC_PROMPT_FRAME 105

// --- dialog 2: destination of a move or copy (destination.rc) ---------------
#define IDD_DESTINATION 2
#define IDC_DEST_TREE 101
#define IDC_DEST_MOVE 102
#define IDC_DEST_COPY 103
#define IDC_DEST_LABEL 104

// --- dialog 3: search across books (search.rc) ---------------------------------
#define IDD_SEARCH 3
#define IDC_SEARCH_WHERE 101 // group box "Where to search"
#define IDC_SEARCH_SCOPE_TREE 102
#define IDC_SEARCH_SELECTED 103 // "Selected book/section:"
#define IDC_SEARCH_ALL 104      // "All books"
#define IDC_SEARCH_TITLES 105   // "In notes' titles"
#define IDC_SEARCH_TEXTS 106    // "In note's text"
#define IDC_SEARCH_RESET 107
#define IDC_SEARCH_TEXT_GROUP 108
#define IDC_SEARCH_TEXT 109
#define IDC_SEARCH_START 110
#define IDC_SEARCH_RESULTS 111
#define IDC_SEARCH_GOTO 112
#define IDC_SEARCH_CASE 113   // "Case sensitive"
#define IDC_SEARCH_TOGGLE 114 // "Collapse" / "Expand"
#define IDC_SEARCH_RESULTS_LABEL 115

// --- dialog 6: the About box (about.rc) -----------------------------------------
#define IDD_ABOUT 6
#define IDC_ABOUT_WEBPAGE_LABEL 101
#define IDC_ABOUT_WEBPAGE 102 // a link
#define IDC_ABOUT_EMAIL_LABEL 103
#define IDC_ABOUT_EMAIL 104 // a link
#define IDC_ABOUT_TITLE 105
#define IDC_ABOUT_PICTURE 106
#define IDC_ABOUT_RULE 107
#define IDC_ABOUT_NOTICE 108
#define IDC_ABOUT_VERSION 109
#define IDC_ABOUT_PURPOSE 110

// --- dialog 7: earlier versions of a book (versions.rc) -------------------------
#define IDD_VERSIONS 7
#define IDC_VERSIONS_LIST 101
#define IDC_VERSIONS_OPEN 102
#define IDC_VERSIONS_RESTORE 103
#define IDC_VERSIONS_DELETE 104
#define IDC_VERSIONS_NONE 105 // shown instead of the list when there is no version
