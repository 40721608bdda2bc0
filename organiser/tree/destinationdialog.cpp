// DestinationDialog: the books and sections of the records in a tree of the
// dialog's own, where the user picks where the selected item goes.
#include "platform/ui.h"
#include "resources/resource.h"
#include "tree/tree.h"

static void InitDestinationDialog(HWND dialog, int move)
{
    HWND tree = GetDlgItem(dialog, IDC_DEST_TREE);
    SendMessageA(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(Store().images));
    EnableWindow(GetDlgItem(dialog, IDC_DEST_MOVE), move == 1);
    EnableWindow(GetDlgItem(dialog, IDC_DEST_COPY), move != 1);
    SetWindowTextA(dialog, move == 1 ? "Moving selected items" : "Copying selected items");
    MirrorBooksAndSections(tree);
}

// "Move" and "Copy", each with its own texts: the dialog stays open while
// nothing is picked or the destination is refused.
static void OnDestinationChosen(HWND dialog, bool move)
{
    NodeRecord* destination = MirrorSelection(GetDlgItem(dialog, IDC_DEST_TREE));
    NodeRecord* source = SelectedRecord();
    if (!destination || !source)
        return;
    if (CheckNesting(dialog, source, destination, move) &&
        MoveOrCopyItem(dialog, source, destination, move))
        EndDialog(dialog, 1);
}

static INT_PTR CALLBACK DestinationDialogProc(HWND dialog, UINT message, WPARAM wParam,
                                              LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        InitDestinationDialog(dialog, static_cast<int>(lParam));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_DEST_MOVE:
        case IDC_DEST_COPY:
            OnDestinationChosen(dialog, LOWORD(wParam) == IDC_DEST_MOVE);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    case WM_NOTIFY:
        return MirrorNotify(GetDlgItem(dialog, IDC_DEST_TREE), reinterpret_cast<NMHDR*>(lParam));
    case WM_CLOSE:
        EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR DestinationDialog(HWND owner, int move)
{
    return DialogBoxParamA(ProgramInstance(), MAKEINTRESOURCEA(IDD_DESTINATION), owner,
                           DestinationDialogProc, move);
}
