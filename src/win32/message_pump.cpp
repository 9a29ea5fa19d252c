#include "win32/message_pump.h"

namespace win32 {
namespace {

void Dispatch(HWND dialog, const std::function<bool(MSG&)>& preTranslate, MSG& message) {
    if (preTranslate && preTranslate(message)) return;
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
        Dispatch(options.dialog, options.preTranslate, message);
        if (options.goOn && !options.goOn()) return false;
    }
    return true;
}

int RunMessageLoop(HWND dialog, const std::function<bool(MSG&)>& preTranslate) {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) Dispatch(dialog, preTranslate, message);
    return static_cast<int>(message.wParam);
}

}  // namespace win32
