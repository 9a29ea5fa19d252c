// Brisvane: shows which file types are registered on this machine.
#include <windows.h>

#include "scan/working_folder.h"
#include "win32/message_pump.h"
#include "window/main_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    // Before anything asks the shell: nothing in the folder the user started
    // the program from may steer which icon files it reads.
    scan::LeaveUserWorkingFolder();
    if (!ui::MainWindow::RegisterWindowClass(instance)) return 1;

    ui::MainWindow window;
    if (!window.Create(instance, true)) return 1;
    window.Show(showCommand);
    return win32::RunMessageLoop(window.ProgramPumpOptions());
}
