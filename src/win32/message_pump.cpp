#include "win32/message_pump.h"

namespace win32 {
namespace {

bool IsModelessDialogMessage(const PumpOptions& options, MSG& message) {
    if (!options.modelessDialogs) return false;
    // A copy: handling the message may close a dialog, which leaves the list.
    const std::vector<HWND> dialogs = *options.modelessDialogs;
    for (HWND dialog : dialogs)
        if (IsWindow(dialog) && IsDialogMessageW(dialog, &message)) return true;
    return false;
}

bool IsShortcut(const PumpOptions& options, MSG& message) {
    if (!options.accelerators || !options.dialog) return false;
    if (message.hwnd != options.dialog && !IsChild(options.dialog, message.hwnd)) return false;
    return TranslateAcceleratorW(options.dialog, options.accelerators, &message) != 0;
}

// The hook first, then modeless dialogs, shortcuts and dialog keys.
void Dispatch(const PumpOptions& options, MSG& message) {
    if (options.preTranslate && options.preTranslate(message)) return;
    if (IsModelessDialogMessage(options, message) || IsShortcut(options, message)) return;
    const HWND dialog = options.dialog;
    if (dialog && IsWindow(dialog) && IsDialogMessageW(dialog, &message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

}  // namespace

bool PumpWaitingMessages(const PumpOptions& options) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, options.filter)) {
        if (message.message == WM_QUIT) {
            if (!options.keepQuit) continue;
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        Dispatch(options, message);
        if (options.goOn && !options.goOn()) return false;
    }
    return true;
}

int RunMessageLoop(const PumpOptions& options) {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) Dispatch(options, message);
    return static_cast<int>(message.wParam);
}

int RunMessageLoop(HWND dialog) {
    PumpOptions options;
    options.dialog = dialog;
    return RunMessageLoop(options);
}

}  // namespace win32
