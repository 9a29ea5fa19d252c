// A module that must never run when a registry string names it: on loading
// it leaves a mark in the temporary folder ("brisvane-probe-<pid>-<name>.ran")
// and, built as the sleeping probe, then waits five seconds. Its string
// resource 101 is what an indirect string read as data finds.
#include <windows.h>

#include <string>

namespace {

#ifdef BRISVANE_PROBE_SLEEPS
constexpr wchar_t kProbeName[] = L"sleeps";
#else
constexpr wchar_t kProbeName[] = L"writes";
#endif

void LeaveMark() {
    wchar_t folder[MAX_PATH]{};
    if (GetTempPathW(MAX_PATH, folder) == 0) return;
    const std::wstring path = std::wstring(folder) + L"brisvane-probe-" + std::to_wstring(GetCurrentProcessId()) +
                              L"-" + kProbeName + L".ran";
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        LeaveMark();
#ifdef BRISVANE_PROBE_SLEEPS
        Sleep(5000);
#endif
    }
    return TRUE;
}
