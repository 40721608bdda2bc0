// The password prompt of the loader (dialog 5) and the handling of the
// buttons that the set-password dialog shares.
#include "books/books.h"
#include "platform/ui.h"
#include "resources/resource.h"
#include "shell/shell.h"

// Shows a modal password prompt and supplies the message handling it shares with other password
// dialogs. Each dialog describes itself with a PasswordBoxes: its control ids and its own
// functions for start and OK. The prompt's functions work on the caller's PasswordRequest, kept in
// DWLP_USER from start to OK, and the password leaves through its key.
static void ToggleMask(HWND dialog, const PasswordBoxes& boxes)
{
    // The state before the click: a checked box means the text is hidden now, so character 0 is
    // set to show it.
    bool masked = IsDlgButtonChecked(dialog, boxes.maskId) == BST_CHECKED;
    CheckDlgButton(dialog, boxes.maskId, masked ? BST_UNCHECKED : BST_CHECKED);
    for (int id : {boxes.editId, boxes.confirmId}) {
        // An id of 0 means the dialog has no such box, as with the prompt's confirmation.
        HWND edit = id ? GetDlgItem(dialog, id) : nullptr;
        if (!edit)
            continue;
        SendMessageA(edit, EM_SETPASSWORDCHAR, masked ? 0 : '*', 0);
        // Moving the focus away and back makes the edit box redraw.
        SetFocus(edit);
    }
    SetFocus(GetDlgItem(dialog, boxes.maskId));
}

INT_PTR PasswordDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                              const PasswordBoxes& boxes)
{
    switch (message) {
    case WM_INITDIALOG:
        return boxes.onInit(dialog, lParam);
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            boxes.onOk(dialog);
        } else if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 0);
        } else if (LOWORD(wParam) == boxes.maskId) {
            ToggleMask(dialog, boxes);
        } else {
            return FALSE;
        }
        return TRUE;
    case WM_CLOSE:
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

static INT_PTR OnPromptInit(HWND dialog, LPARAM data)
{
    PasswordRequest* request = (PasswordRequest*)data;
    SetWindowLongPtrA(dialog, DWLP_USER, data);
    HWND edit = GetDlgItem(dialog, IDC_PROMPT_EDIT);
    SendMessageA(edit, EM_LIMITTEXT, kKeySize, 0);
    CheckDlgButton(dialog, IDC_PROMPT_MASK, BST_CHECKED);
    char fileText[MAX_PATH + 8];
    wsprintfA(fileText, "File: %s", request->path);
    SetDlgItemTextA(dialog, IDC_PROMPT_FILE, fileText);
    SetFocus(edit);
    // FALSE keeps the focus set above; TRUE would let the dialog manager choose the control.
    return FALSE;
}

static void OnPromptOk(HWND dialog)
{
    PasswordRequest* request = (PasswordRequest*)GetWindowLongPtrA(dialog, DWLP_USER);
    HWND edit = GetDlgItem(dialog, IDC_PROMPT_EDIT);
    // Cleared first, so a password shorter than the key is followed by zeros: "abc" gives three
    // bytes and then zeros.
    SecureZeroMemory(request->key, sizeof request->key);
    // Guards the copy below, which writes as many bytes as were read.
    if (GetWindowTextLengthA(edit) > (int)kKeySize) {
        return;
    }
    char input[20] = {};
    int length = GetWindowTextA(edit, input, sizeof input);
    if (length == 0) {
        SetFocus(edit);
        return;
    }
    CopyMemory(request->key, input, length);
    SecureZeroMemory(input, sizeof input);
    EndDialog(dialog, 1);
}

static const PasswordBoxes PromptBoxes = {IDC_PROMPT_MASK, IDC_PROMPT_EDIT, 0, OnPromptInit,
                                          OnPromptOk};

static INT_PTR CALLBACK PasswordPromptProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return PasswordDialogMessage(dialog, message, wParam, lParam, PromptBoxes);
}

// Returns 1 when a password was accepted and 0 when cancelled. The request must stay valid until
// then.
INT_PTR PasswordPromptDialog(HWND owner, PasswordRequest* request)
{
    return DialogBoxParamA(ProgramInstance(), MAKEINTRESOURCEA(IDD_PASSWORD_PROMPT), owner,
                           PasswordPromptProc, (LPARAM)request);
}
