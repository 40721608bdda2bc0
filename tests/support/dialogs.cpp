// Answers message boxes and dialogs from inside a test. A CBT hook notes
// each dialog as it is activated; a thread timer, which also runs inside
// modal loops, then reads it and answers it once its controls are complete.
#include "harness.h"

#include <deque>
#include <set>

namespace {

struct Answer {
    int button; // 0: run the action instead
    std::function<void(HWND)> action;
};

DialogAnswerer* Current;
HHOOK Hook;
UINT_PTR Timer;
std::deque<Answer> Answers;
std::deque<HWND> Waiting; // activated, not yet answered
std::set<HWND> Answered;  // answered and possibly still closing

UINT IconOf(HWND dialog)
{
    HWND iconControl = GetDlgItem(dialog, 0x440);
    if (!iconControl)
        return 0;
    HICON icon = (HICON)SendMessageA(iconControl, STM_GETICON, 0, 0);
    struct {
        LPCSTR id;
        UINT flag;
    } const icons[] = {{IDI_HAND, MB_ICONERROR},
                       {IDI_EXCLAMATION, MB_ICONWARNING},
                       {IDI_ASTERISK, MB_ICONINFORMATION},
                       {IDI_QUESTION, MB_ICONQUESTION}};
    for (const auto& entry : icons)
        if (icon && icon == LoadIconA(NULL, entry.id))
            return entry.flag;
    return 0;
}

UINT ButtonsOf(HWND dialog)
{
    bool yes = GetDlgItem(dialog, IDYES) != NULL;
    bool no = GetDlgItem(dialog, IDNO) != NULL;
    bool cancel = GetDlgItem(dialog, IDCANCEL) != NULL;
    if (yes && no)
        return cancel ? MB_YESNOCANCEL : MB_YESNO;
    return cancel ? MB_OKCANCEL : MB_OK;
}

void Record(HWND dialog)
{
    ShownDialog shown;
    shown.window = dialog;
    shown.owner = GetWindow(dialog, GW_OWNER);
    shown.caption = ControlText(dialog);
    HWND textControl = GetDlgItem(dialog, 0xFFFF);
    shown.text = ControlText(textControl);
    shown.icon = textControl ? IconOf(dialog) : 0;
    shown.buttons = ButtonsOf(dialog);
    Current->shown.push_back(shown);
}

void Dismiss(HWND dialog)
{
    if (GetDlgItem(dialog, IDCANCEL))
        PressButton(dialog, IDCANCEL);
    else if (GetDlgItem(dialog, IDOK))
        PressButton(dialog, IDOK);
    else
        PostMessageA(dialog, WM_CLOSE, 0, 0);
}

void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
{
    if (!Current)
        return;
    for (auto it = Answered.begin(); it != Answered.end();)
        it = IsWindow(*it) ? std::next(it) : Answered.erase(it);
    while (!Waiting.empty()) {
        HWND dialog = Waiting.front();
        Waiting.pop_front();
        if (!IsWindow(dialog))
            continue;
        Answered.insert(dialog);
        Record(dialog);
        if (Answers.empty()) {
            ++Current->unanswered;
            Dismiss(dialog);
            continue;
        }
        Answer answer = Answers.front();
        Answers.pop_front();
        if (answer.button)
            PressButton(dialog, answer.button);
        else
            answer.action(dialog);
    }
}

LRESULT CALLBACK OnCbt(int code, WPARAM wParam, LPARAM lParam)
{
    HWND window = (HWND)wParam;
    // The open Find or Replace dialog is no box to answer: the tests drive it
    // themselves, and the program hands it the keys back after each search.
    MainWindowRecord* main = FindMainWindowRecord();
    bool findDialog = main && window == main->editor.findReplaceDialog;
    if (code == HCBT_ACTIVATE && window && Current && ClassOf(window) == "#32770" && !findDialog &&
        !Answered.count(window)) {
        bool queued = false;
        for (HWND waiting : Waiting)
            queued = queued || waiting == window;
        if (!queued)
            Waiting.push_back(window);
    }
    return CallNextHookEx(Hook, code, wParam, lParam);
}

} // namespace

DialogAnswerer::DialogAnswerer()
{
    Current = this;
    Answers.clear();
    Waiting.clear();
    Answered.clear();
    Hook = SetWindowsHookExA(WH_CBT, OnCbt, NULL, GetCurrentThreadId());
    Timer = SetTimer(NULL, 0, 15, OnTimer);
}

DialogAnswerer::~DialogAnswerer()
{
    KillTimer(NULL, Timer);
    UnhookWindowsHookEx(Hook);
    Current = NULL;
}

void DialogAnswerer::Press(int buttonId)
{
    Answers.push_back(Answer{buttonId, nullptr});
}

void DialogAnswerer::Handle(std::function<void(HWND dialog)> action)
{
    Answers.push_back(Answer{0, std::move(action)});
}

void PressButton(HWND dialog, int buttonId)
{
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
                 (LPARAM)GetDlgItem(dialog, buttonId));
}

std::function<void(HWND)> ChooseFileAnswer(const std::string& path)
{
    return [path](HWND dialog) {
        HWND name = GetDlgItem(dialog, 0x47C); // cmb13, the file name box
        if (!name)
            name = GetDlgItem(dialog, 0x480); // edt1 in the old style
        SetWindowTextA(name, path.c_str());
        PressButton(dialog, IDOK);
    };
}
