#include "win32/message_pump.h"

namespace win32 {
namespace {

void Dispatch(HWND dialog, MSG& message) {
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
        Dispatch(options.dialog, message);
        if (options.goOn && !options.goOn()) return false;
    }
    return true;
}

int RunMessageLoop(HWND dialog) {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) Dispatch(dialog, message);
    return static_cast<int>(message.wParam);
}

}  // namespace win32
