// Brisvane: shows which file types are registered on this machine.
#include <windows.h>

#include "win32/message_pump.h"
#include "window/main_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    if (!ui::MainWindow::RegisterWindowClass(instance)) return 1;

    ui::MainWindow window;
    if (!window.Create(instance, true)) return 1;
    window.Show(showCommand);
    return win32::RunMessageLoop(window.ProgramPumpOptions());
}
