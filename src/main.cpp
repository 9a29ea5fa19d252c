// Brisvane: shows which file types are registered on this machine.
#include <windows.h>
#include <commctrl.h>

#include "window/main_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    if (!MainWindow::RegisterWindowClass(instance)) return 1;

    MainWindow window;
    if (!window.Create(instance, true)) return 1;
    window.Show(showCommand);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(window.hwnd(), &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return static_cast<int>(message.wParam);
}
