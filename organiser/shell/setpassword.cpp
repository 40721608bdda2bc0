// Set password (command 126) and its dialog 4. The new password is typed
// twice; both boxes empty remove the password. The new key takes effect at
// the next save.
#include "books/books.h"
#include "editor/editor.h"
#include "platform/ui.h"
#include "resources/resource.h"
#include "shell/shell.h"
#include "tree/tree.h"

#include <string.h>

#define PASSWORDS_DIFFER                                                                           \
    "The two passwords are not the same.\n\nType the new password again in both boxes."

struct SetPasswordRecord {
    BookRecord* book;
};

static INT_PTR OnSetPasswordInit(HWND dialog, LPARAM data)
{
    SetWindowLongPtrA(dialog, DWLP_USER, data);
    SendDlgItemMessageA(dialog, IDC_SETPW_EDIT, EM_LIMITTEXT, kKeySize, 0);
    SendDlgItemMessageA(dialog, IDC_SETPW_CONFIRM, EM_LIMITTEXT, kKeySize, 0);
    CheckDlgButton(dialog, IDC_SETPW_MASK, BST_CHECKED);
    return TRUE;
}

// Whether the two boxes hold the same text, byte for byte.
static bool SameInBothBoxes(HWND dialog)
{
    char typed[2][2 * kKeySize + 1] = {};
    int lengths[2] = {};
    const int ids[2] = {IDC_SETPW_EDIT, IDC_SETPW_CONFIRM};
    for (int box = 0; box < 2; box++)
        lengths[box] = GetDlgItemTextA(dialog, ids[box], typed[box], sizeof typed[box]);
    bool same = lengths[0] == lengths[1] && memcmp(typed[0], typed[1], sizeof typed[0]) == 0;
    SecureZeroMemory(typed, sizeof typed);
    return same;
}

// A password typed wrong once, masked, could never be typed again to open
// the book: the two boxes must agree, or both are emptied to be typed again.
static bool ConfirmNewPassword(HWND dialog)
{
    if (SameInBothBoxes(dialog))
        return true;
    ShowMessage(dialog, MB_ICONWARNING, PASSWORDS_DIFFER);
    SetDlgItemTextA(dialog, IDC_SETPW_EDIT, "");
    SetDlgItemTextA(dialog, IDC_SETPW_CONFIRM, "");
    SetFocus(GetDlgItem(dialog, IDC_SETPW_EDIT));
    return false;
}

static void OnSetPasswordOk(HWND dialog)
{
    SetPasswordRecord* data = (SetPasswordRecord*)GetWindowLongPtrA(dialog, DWLP_USER);
    HWND edit = GetDlgItem(dialog, IDC_SETPW_EDIT);
    // The box counts characters; where one takes two bytes, fifteen of them
    // are more than the key holds, and a cut key could never be typed again
    // at the password prompt, which refuses such a text the same way.
    if (GetWindowTextLengthA(edit) > (int)kKeySize) {
        SetFocus(edit);
        return;
    }
    if (!ConfirmNewPassword(dialog))
        return;
    char input[20] = {};
    int length = GetWindowTextA(edit, input, sizeof input);
    PasswordKey oldKey;
    CopyMemory(&oldKey, &data->book->passwordKey, sizeof oldKey);
    INT32 oldHasPassword = data->book->hasPassword;
    SecureZeroMemory(&data->book->passwordKey, sizeof data->book->passwordKey);
    CopyMemory(data->book->passwordKey.bytes, input, length);
    data->book->hasPassword = length > 0;
    SecureZeroMemory(input, sizeof input);
    MarkBookModified(data->book);
    RecordPasswordChange(data->book, oldHasPassword, oldKey);
    SecureZeroMemory(&oldKey, sizeof oldKey);
    EndDialog(dialog, 1);
}

static const PasswordBoxes SetPasswordBoxes = {IDC_SETPW_MASK, IDC_SETPW_EDIT, IDC_SETPW_CONFIRM,
                                               OnSetPasswordInit, OnSetPasswordOk};

static INT_PTR CALLBACK SetPasswordProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return PasswordDialogMessage(dialog, message, wParam, lParam, SetPasswordBoxes);
}

INT_PTR SetPasswordDialog(HWND owner, BookRecord* book)
{
    SetPasswordRecord data = {book};
    return DialogBoxParamA(ProgramInstance(), MAKEINTRESOURCEA(IDD_SET_PASSWORD), owner,
                           SetPasswordProc, (LPARAM)&data);
}

void SetBookPassword(HWND owner)
{
    if (SelectedKind() != KIND_BOOK) {
        return;
    }
    CommitTextBox();
    SetStatusText("");
    SetPasswordDialog(owner, AsBook(SelectedRecord()));
    RefreshStatusText();
    RefreshInfoPanel();
}
