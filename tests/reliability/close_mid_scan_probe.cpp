// A stand-in for brisvane.exe that scans a fixture class root and closes its
// window from the scan's yield after a given number of extensions, then runs
// the program's own message loop to the end. The lifecycle test starts it as
// a separate process and times its exit.
//   close_mid_scan_probe.exe <fixture key below HKCU> <extensions before the close> <event to set at the close>
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <cwchar>

#include "res/resource_ids.h"
#include "win32/message_pump.h"
#include "window/main_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 4) return 2;
    HKEY root = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, argv[1], 0, KEY_READ, &root) != ERROR_SUCCESS) return 3;
    if (RegOverridePredefKey(HKEY_CLASSES_ROOT, root) != ERROR_SUCCESS) return 4;
    const int closeAfter = std::wcstol(argv[2], nullptr, 10);
    const HANDLE closing = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[3]);
    if (!closing) return 5;

    if (!ui::MainWindow::RegisterWindowClass(instance)) return 6;
    ui::MainWindow window;
    if (!window.Create(instance, true)) return 7;
    window.Show(SW_SHOW);

    // The first yield comes before any extension, so extension n ends yield n + 1.
    int yields = 0;
    int yieldsAfterClose = 0;
    bool closed = false;
    window.SetScanYieldHook([&] {
        if (closed) {
            ++yieldsAfterClose;
            return;
        }
        if (++yields == closeAfter + 1) {
            closed = true;
            SetEvent(closing);
            PostMessageW(window.hwnd(), WM_CLOSE, 0, 0);
        }
    });
    PostMessageW(window.hwnd(), WM_COMMAND, control_id::kScanCommand, 0);

    // The program's own message loop.
    const int exitCode = win32::RunMessageLoop(window.hwnd());
    if (!closed) return 8;                                   // the scan ended before the close
    if (yieldsAfterClose > 0) return 10 + yieldsAfterClose;  // the scan went on after the close
    return exitCode;
}
