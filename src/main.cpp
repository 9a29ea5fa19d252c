// Brisvane: shows which file types are registered on this machine.
#include <windows.h>
#include <commctrl.h>

#include "scan/working_folder.h"
#include "window/main_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    // Before anything asks the shell: nothing in the folder the user started
    // the program from may steer which icon files it reads.
    scan::LeaveUserWorkingFolder();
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
