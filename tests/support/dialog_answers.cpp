#include "support/dialog_answers.h"

#include <windows.h>
#include <commdlg.h>

namespace {

constexpr int kFileNameBox = 0x47c;   // cmb13, the explorer-style dialog's name box
constexpr int kFileTypeBox = 0x470;   // cmb1, the file types
constexpr int kMessageText = 0xFFFF;  // the message box's text, a static control
constexpr int kTicks = 80;            // of 25 ms: two seconds for the dialog to show

struct Pending {
    std::wstring name;
    int type = 0;
    int ticksLeft = 0;
} pending;
FileDialogSeen seen;
std::wstring messageText;
int messageTicksLeft = 0;

// The top dialog of the thread that shows.
HWND ShownDialog() {
    HWND dialog = nullptr;
    for (HWND candidate = FindWindowW(L"#32770", nullptr); candidate;
         candidate = FindWindowExW(nullptr, candidate, L"#32770", nullptr))
        if (IsWindowVisible(candidate) && GetWindowThreadProcessId(candidate, nullptr) == GetCurrentThreadId())
            dialog = candidate;
    return dialog;
}

void CALLBACK AnswerFileDialog(HWND, UINT, UINT_PTR timer, DWORD) {
    const HWND dialog = ShownDialog();
    // Shown before it is filled in: the name box and the folder come a little later.
    wchar_t folder[MAX_PATH] = {};
    const bool ready = dialog && GetDlgItem(dialog, kFileNameBox) &&
                       SendMessageW(dialog, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(folder)) > 1;
    if (!ready && --pending.ticksLeft > 0) return;
    KillTimer(nullptr, timer);
    if (!dialog) return;
    seen.answered = true;
    seen.folder = folder;
    wchar_t offered[MAX_PATH] = {};
    GetDlgItemTextW(dialog, kFileNameBox, offered, MAX_PATH);
    seen.nameOffered = offered;
    const HWND types = GetDlgItem(dialog, kFileTypeBox);
    if (pending.type != 0 && types) {
        SendMessageW(types, CB_SETCURSEL, pending.type, 0);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kFileTypeBox, CBN_SELCHANGE), reinterpret_cast<LPARAM>(types));
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kFileTypeBox, CBN_SELENDOK), reinterpret_cast<LPARAM>(types));
    }
    SetDlgItemTextW(dialog, kFileNameBox, pending.name.c_str());
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
}

void CALLBACK AnswerMessageBox(HWND, UINT, UINT_PTR timer, DWORD) {
    const HWND box = ShownDialog();
    if (!box && --messageTicksLeft > 0) return;
    KillTimer(nullptr, timer);
    if (!box) return;
    wchar_t text[2048] = {};
    GetDlgItemTextW(box, kMessageText, text, 2048);
    messageText = text;
    PostMessageW(box, WM_COMMAND, IDOK, 0);
}

}  // namespace

void AnswerNextFileDialog(const std::wstring& name, int type) {
    pending = {name, type, kTicks};
    seen = {};
    SetTimer(nullptr, 0, 25, AnswerFileDialog);
}

FileDialogSeen LastFileDialogSeen() { return seen; }

void AnswerNextMessageBox() {
    messageText.clear();
    messageTicksLeft = kTicks;
    SetTimer(nullptr, 0, 25, AnswerMessageBox);
}

std::wstring LastMessageBoxText() { return messageText; }
