// WM_INITMENUPOPUP: menu items are greyed or enabled each time a pop-up opens,
// from the selection, the focus and the open books. Nothing is stored.
#include "books/books.h"
#include "editor/editor.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "shell/shell.h"
#include "tree/tree.h"

// When an item of a pop-up at a given position of the menu bar is enabled.
enum MenuCondition {
    FOR_BOOK,
    FOR_SECTION,
    FOR_NOTE,
    UNLESS_NOTE,
    ALWAYS,
    WHEN_EDITING, // the focus is TextBox or the editor of a tree label
    WHEN_TEXT_BOX,
    WHEN_UNDO, // as WHEN_EDITING, or the tree has the focus and a step to undo
    WHEN_REDO, // the focused control has a step to redo
};

struct MenuRule {
    UINT menuPosition;
    UINT item;
    UINT itemFlag; // MF_BYCOMMAND, or MF_BYPOSITION for the "C&olors" sub-menu
    MenuCondition condition;
};

static const MenuRule kMenuRules[] = {
    {0, CMD_SAVE_AS, MF_BYCOMMAND, FOR_BOOK},
    {1, CMD_UNDO, MF_BYCOMMAND, WHEN_UNDO},
    {1, CMD_REDO, MF_BYCOMMAND, WHEN_REDO},
    {1, CMD_CUT, MF_BYCOMMAND, WHEN_EDITING},
    {1, CMD_COPY, MF_BYCOMMAND, WHEN_EDITING},
    {1, CMD_PASTE, MF_BYCOMMAND, WHEN_EDITING},
    {1, CMD_SELECT_ALL, MF_BYCOMMAND, WHEN_EDITING},
    {1, CMD_DATE_TIME, MF_BYCOMMAND, WHEN_EDITING},
    {2, CMD_CLOSE_BOOK, MF_BYCOMMAND, FOR_BOOK},
    {2, CMD_SET_PASSWORD, MF_BYCOMMAND, FOR_BOOK},
    {2, CMD_EARLIER_VERSIONS, MF_BYCOMMAND, FOR_BOOK},
    {3, CMD_ADD_SECTION, MF_BYCOMMAND, UNLESS_NOTE},
    {3, CMD_DELETE_SECTION, MF_BYCOMMAND, FOR_SECTION},
    {3, CMD_MOVE_SECTION, MF_BYCOMMAND, FOR_SECTION},
    {3, CMD_COPY_SECTION, MF_BYCOMMAND, FOR_SECTION},
    {MENU_POS_NOTES, CMD_FONT, MF_BYCOMMAND, ALWAYS},
    {MENU_POS_NOTES, MENU_POS_COLORS, MF_BYPOSITION, ALWAYS},
    {MENU_POS_NOTES, CMD_ADD_NOTE, MF_BYCOMMAND, UNLESS_NOTE},
    {MENU_POS_NOTES, CMD_DELETE_NOTE, MF_BYCOMMAND, FOR_NOTE},
    {MENU_POS_NOTES, CMD_MOVE_NOTE, MF_BYCOMMAND, FOR_NOTE},
    {MENU_POS_NOTES, CMD_COPY_NOTE, MF_BYCOMMAND, FOR_NOTE},
    {MENU_POS_NOTES, CMD_EXPORT_NOTE, MF_BYCOMMAND, FOR_NOTE},
    {MENU_POS_NOTES, CMD_IMPORT_NOTE, MF_BYCOMMAND, FOR_NOTE},
    {MENU_POS_NOTES, CMD_FIND, MF_BYCOMMAND, FOR_NOTE},
    {MENU_POS_NOTES, CMD_REPLACE, MF_BYCOMMAND, FOR_NOTE},
    {MENU_POS_NOTES, CMD_OPEN_LINK, MF_BYCOMMAND, WHEN_TEXT_BOX},
};

static void EnableIf(HMENU menu, UINT item, UINT itemFlag, bool enabled)
{
    EnableMenuItem(menu, item, itemFlag | (enabled ? MF_ENABLED : MF_GRAYED));
}

static bool ConditionHolds(MenuCondition condition, NodeKind kind)
{
    HWND focus = GetFocus();
    switch (condition) {
    case FOR_BOOK:
        return kind == KIND_BOOK;
    case FOR_SECTION:
        return kind == KIND_SECTION;
    case FOR_NOTE:
        return kind == KIND_NOTE;
    case UNLESS_NOTE:
        return kind != KIND_NOTE;
    case ALWAYS:
        return true;
    case WHEN_EDITING:
        return focus &&
               (focus == Editor().textBox || focus == TreeView_GetEditControl(Store().tree));
    case WHEN_TEXT_BOX:
        return focus && focus == Editor().textBox;
    case WHEN_UNDO:
        return UndoAvailable();
    case WHEN_REDO:
        return RedoAvailable();
    }
    return false;
}

// The radio mark of the "C&olors" sub-menu follows the current scheme.
static LRESULT MarkColorScheme(HWND window, WPARAM wParam, LPARAM lParam)
{
    HMENU notes = GetSubMenu(GetMenu(Main().window), MENU_POS_NOTES);
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_SUBMENU;
    if (GetMenuItemInfoA(notes, MENU_POS_COLORS, TRUE, &info))
        CheckMenuRadioItem(info.hSubMenu, CMD_SCHEME_FIRST, CMD_SCHEME_LAST, Settings().colorScheme,
                           MF_BYCOMMAND);
    return DefWindowProcA(window, WM_INITMENUPOPUP, wParam, lParam);
}

#define LAST_MENU_BAR_POSITION 5 // "&Help"

// A context menu arrives with position 0 and an item selected, so of its
// items only "Search" is looked at, and it is enabled while a book is open.
LRESULT OnInitMenuPopup(HWND window, WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(lParam))
        return DefWindowProcA(window, WM_INITMENUPOPUP, wParam, lParam);
    HMENU menu = (HMENU)wParam;
    UINT position = LOWORD(lParam);
    // No box while a menu opens: an edit that finds no memory here is told
    // of at the next commit.
    StorePendingEdit();
    CheckMenuItem(menu, CMD_WORD_WRAP,
                  MF_BYCOMMAND | (Editor().wordWrap ? MF_CHECKED : MF_UNCHECKED));
    EnableIf(menu, CMD_SAVE_ALL, MF_BYCOMMAND, AnyBookModified());
    EnableIf(menu, CMD_SEARCH, MF_BYCOMMAND, FirstBookRecord() != nullptr);

    // With nothing selected every item the rules name is greyed in whichever
    // pop-up holds it, and so is the "C&olors" sub-menu (by its position).
    if (!SelectedItem()) {
        for (const MenuRule& rule : kMenuRules)
            EnableIf(menu, rule.item, rule.itemFlag, false);
        return 0;
    }
    if (position > LAST_MENU_BAR_POSITION)
        return MarkColorScheme(window, wParam, lParam);
    NodeKind kind = SelectedKind();
    for (const MenuRule& rule : kMenuRules)
        if (rule.menuPosition == position)
            EnableIf(menu, rule.item, rule.itemFlag, ConditionHolds(rule.condition, kind));
    return 0;
}
