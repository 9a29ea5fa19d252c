// A bare Win32 process with nothing of Brisvane in it, for the read-only proof.
//   bare_window_probe.exe                  makes, shows and closes a window that takes clicks, then exits
//   bare_window_probe.exe /write-value KEY the same, and writes one value under HKCU\KEY
//   bare_window_probe.exe /stay            waits until it is ended, so that Wine keeps its services running
// Whatever the registry shows after the first form is Wine's own
// bookkeeping; the second shows that a real write is still seen beside it.
#include <windows.h>
#include <shellapi.h>

#include <cwchar>

namespace {

LRESULT CALLBACK BareWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
}

bool ShowAndCloseAWindow(HINSTANCE instance) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = BareWindowProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"BrisvaneBareWindow";
    if (!RegisterClassW(&windowClass)) return false;
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"bare", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                                  nullptr, instance, nullptr);
    if (!window) return false;
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    // What a window that takes clicks asks, as the program's lists do. Wine
    // answers the first such question of a session by creating an empty
    // volatile key, Software\Wine\Temporary System Parameters\Control Panel\Mouse.
    GetDoubleClickTime();
    SetTimer(window, 1, 300, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER) DestroyWindow(window);
        DispatchMessageW(&message);
    }
    return true;
}

bool WriteOneValue(const wchar_t* path) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    const wchar_t data[] = L"written";
    const LONG status = RegSetValueExW(key, L"probe", 0, REG_SZ, reinterpret_cast<const BYTE*>(data), sizeof data);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv) return 2;
    if (argc >= 2 && std::wcscmp(argv[1], L"/stay") == 0) {
        Sleep(INFINITE);
        return 0;
    }
    if (!ShowAndCloseAWindow(instance)) return 3;
    if (argc >= 3 && std::wcscmp(argv[1], L"/write-value") == 0 && !WriteOneValue(argv[2])) return 4;
    return 0;
}
