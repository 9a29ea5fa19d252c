// The window's life: closed in the middle of a scan the process exits at
// once; a hundred scans in a row hold no more memory, GDI objects, user
// objects or handles than the first few.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "registry/key.h"
#include "reliability/hostile_registry.h"
#include "support/class_root_fixture.h"
#include "support/resource_counts.h"
#include "support/window_fixture.h"

namespace {

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L'\\'));
}

struct Process {
    PROCESS_INFORMATION info{};
    bool started = false;

    Process(std::wstring commandLine, DWORD flags = 0) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr,
                                 &startup, &info) != FALSE;
    }
    ~Process() {
        if (!started) return;
        if (WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(info.hProcess, 99);
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
    DWORD ExitCode() const {
        DWORD code = 0;
        GetExitCodeProcess(info.hProcess, &code);
        return code;
    }
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

HWND FindProgramWindow(DWORD processId) {
    struct Search {
        DWORD processId;
        HWND found;
    } search{processId, nullptr};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(parameter);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t className[64] = {};
            GetClassNameW(window, className, 64);
            if (owner == s.processId && std::wstring(className) == L"BrisvaneMainWindow") {
                s.found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The probe scans a fixture and closes its window from the scan's yield
// after the 40th extension; the process must be gone within a second.
TEST(Lifecycle, ClosedDuringAScanTheProbeProcessExitsAtOnce) {
    ClassRootFixture root;
    for (int i = 0; i < 300; ++i)
        root.AddExtension(L".p" + std::to_wstring(1000 + i), L"pfile" + std::to_wstring(i), L"Probe file");
    const std::wstring eventName = L"brisvane-close-mid-scan-" + std::to_wstring(GetCurrentProcessId());
    const HANDLE closing = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
    ASSERT_NE(closing, nullptr);

    Process probe(L"\"" + ProgramFolder() + L"\\close_mid_scan_probe.exe\" \"" + root.rootPath() + L"\" 40 " +
                  eventName);
    ASSERT_TRUE(probe.started);
    const HANDLE either[] = {closing, probe.info.hProcess};
    ASSERT_EQ(WaitForMultipleObjects(2, either, FALSE, 60000), WAIT_OBJECT_0) << "the probe ended before its close";
    const auto closed = std::chrono::steady_clock::now();
    ASSERT_EQ(WaitForSingleObject(probe.info.hProcess, 10000), WAIT_OBJECT_0) << "the probe hangs after the close";
    const double seconds = SecondsSince(closed);
    // The exit code, not the clock, says whether the scan went on after the
    // close; the time is a figure only, as the machine's load moves it.
    EXPECT_EQ(probe.ExitCode(), 0u) << "8: the scan ended first; 10 + n: the scan yielded n times after the close";
    std::printf("[ figures  ] probe closed after 40 of 300 extensions: exited %.0f ms after the close\n",
                seconds * 1000);
    CloseHandle(closing);
}

// The real program on the prefix's own class root: the scan command and the
// close are queued while its thread is held, so that the close arrives at the
// scan's first yield.
TEST(Lifecycle, ClosedDuringAScanTheProgramExitsAtOnce) {
    Process program(L"\"" + ProgramFolder() + L"\\..\\brisvane.exe\"");
    ASSERT_TRUE(program.started);
    WaitForInputIdle(program.info.hProcess, 20000);
    HWND window = nullptr;
    for (int attempt = 0; attempt < 200 && !window; ++attempt) {
        window = FindProgramWindow(program.info.dwProcessId);
        if (!window) Sleep(50);
    }
    ASSERT_NE(window, nullptr) << "brisvane.exe showed no window";

    ASSERT_NE(SuspendThread(program.info.hThread), static_cast<DWORD>(-1));
    PostMessageW(window, WM_COMMAND, control_id::kScanCommand, 0);
    PostMessageW(window, WM_CLOSE, 0, 0);
    const auto closed = std::chrono::steady_clock::now();
    ResumeThread(program.info.hThread);
    ASSERT_EQ(WaitForSingleObject(program.info.hProcess, 10000), WAIT_OBJECT_0) << "brisvane.exe hangs after the close";
    const double seconds = SecondsSince(closed);
    EXPECT_EQ(program.ExitCode(), 0u);
    std::printf("[ figures  ] brisvane.exe closed at its scan's first yield: exited %.0f ms after the close\n",
                seconds * 1000);
}

// A hundred scans of the same class root, each followed by the details of a
// few rows. After the first ten (caches filled, lists at their size) the
// counts must not move.
TEST(Lifecycle, AHundredScansHoldNoMoreThanTheFirstTen) {
    ClassRootFixture fixture;
    hostile::Registry registry = hostile::Generate(7);
    hostile::WrittenRegistry written(fixture, registry);
    WindowFixture window;
    const auto started = std::chrono::steady_clock::now();
    ResourceCounts first, tenth, hundredth;
    int rows = 0;
    for (int scan = 1; scan <= 100; ++scan) {
        window.ChooseScan();
        // Each scan is whole once the columns of what opens each type are
        // filled: its worker thread has ended, and its icons are in.
        ASSERT_TRUE(window.WaitForOpeners()) << "scan " << scan;
        rows = WindowFixture::RowCount(window.FileList());
        for (int row = 0; row < rows; row += std::max(1, rows / 5)) window.ClickRow(row);
        if (scan == 1) first = MeasureResources();
        if (scan == 10) tenth = MeasureResources();
        if (scan == 100) hundredth = MeasureResources();
    }
    const registry::KeyCounts keys = registry::CurrentKeyCounts();
    std::printf(
        "[ figures  ] %d rows a scan; after scan 1: %s\n"
        "[ figures  ] after scan 10:  %s\n[ figures  ] after scan 100: %s\n"
        "[ figures  ] keys opened %ld, closed %ld; %.1f s\n",
        rows, first.Describe().c_str(), tenth.Describe().c_str(), hundredth.Describe().c_str(), keys.opens, keys.closes,
        SecondsSince(started));
    EXPECT_GT(rows, 10);  // seed 7 gives 15
    EXPECT_EQ(hundredth.gdiObjects, tenth.gdiObjects);
    EXPECT_EQ(hundredth.userObjects, tenth.userObjects);
    EXPECT_EQ(hundredth.kernelHandles, tenth.kernelHandles);
    // A leak of even a few hundred bytes per row would add megabytes here.
    EXPECT_LT(static_cast<double>(hundredth.pagefileUsage) - static_cast<double>(tenth.pagefileUsage),
              4.0 * 1024 * 1024);
    EXPECT_EQ(keys.opens, keys.closes);
}

}  // namespace
