#include "opener_fill_figure.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "bare_reads.h"
#include "bench_class_root.h"
#include "bench_clock.h"
#include "support/window_fixture.h"
#include "verdict.h"

namespace bench {
namespace {

constexpr double kUnansweredTargetMs = 50.0;
constexpr double kRatioNoiseTarget = 1.1;  // the scan with the columns over the scan without

// The programs the classes run, in turn: a handful, as on a real machine.
constexpr const wchar_t* kPrograms[] = {L"C:\\windows\\system32\\notepad.exe", L"C:\\windows\\system32\\msiexec.exe",
                                        L"C:\\windows\\system32\\winhlp32.exe", L"C:\\windows\\hh.exe",
                                        L"C:\\windows\\system32\\wordpad.exe"};

HKEY CreatedKey(HKEY parent, const std::wstring& path) {
    HKEY key = nullptr;
    RegCreateKeyExW(parent, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    return key;
}

void SetDefault(HKEY parent, const std::wstring& path, const std::wstring& value) {
    if (const HKEY key = CreatedKey(parent, path)) {
        RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
}

// Where the benchmark's marks go: under WINEDEBUG=+server,+debugstr they
// fall between the server requests, so that scripts/bench counts each part's.
void Mark(const char* what) { OutputDebugStringA((std::string("brisvane-bench-mark ") + what).c_str()); }

struct Unanswered {
    double longestMs = 0;
    double longestAtMs = 0;  // when the longest wait began, from the first ping
    int pings = 0;
};

// Asks the window for an answer every few milliseconds from another thread
// until told to stop, keeping the longest wait.
class Pinger {
public:
    explicit Pinger(HWND window) : thread_([this, window] { Run(window); }) {}
    ~Pinger() { Stop(); }
    Unanswered Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        return figures_;
    }

private:
    void Run(HWND window) {
        const double first = NowMs();
        while (!stop_) {
            DWORD_PTR result = 0;
            const double start = NowMs();
            SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
            const double waited = NowMs() - start;
            if (waited > figures_.longestMs) {
                figures_.longestMs = waited;
                figures_.longestAtMs = start - first;
            }
            ++figures_.pings;
            Sleep(5);
        }
    }

    std::atomic<bool> stop_{false};
    Unanswered figures_;
    std::thread thread_;
};

}  // namespace

void MeasureOpenerFill(int extensions) {
    const std::wstring base = L"Software\\Brisvane-bench\\" + std::to_wstring(GetCurrentProcessId()) + L"-openers";
    const HKEY user = CreatedKey(HKEY_CURRENT_USER, base + L"\\user");
    const HKEY machine = CreatedKey(HKEY_CURRENT_USER, base + L"\\machine");
    const HKEY classes = CreatedKey(machine, L"Software\\Classes");
    const double buildMs = TimeMs([&] {
        AddNumberedExtensionKeys(classes, 0, extensions);
        for (int number = 0; number < extensions; ++number)
            SetDefault(classes, L"bvfile." + std::to_wstring(number) + L"\\shell\\open\\command",
                       L"\"" + std::wstring(kPrograms[number % std::size(kPrograms)]) + L"\" \"%1\"");
    });
    std::printf("openers fixture N=%d: classes with a command each, %.0f ms\n", extensions, buildMs);
    RegOverridePredefKey(HKEY_CLASSES_ROOT, classes);
    const resolve::RegistryRoots roots{{user, L"HKEY_CURRENT_USER"}, {machine, L"HKEY_LOCAL_MACHINE"}};

    const double bareBeforeMs = TimeMs([] { BareScanLoop(); });
    // Without and with, twice each in turn, so that the machine's drift
    // weighs on both alike; the quicker of each pair counts.
    double withoutMs = 1e300, withMs = 1e300, fillMs = 0;
    Unanswered unanswered, idle;
    bool filled = true;
    for (int round = 0; round < 2; ++round) {
        {
            WindowFixture window;
            window.window().SetRegistryRoots(roots);
            window.window().SetOpenerFill(false);
            Mark("scan-without-columns");
            withoutMs = std::min(withoutMs, TimeMs([&] { window.ChooseScan(); }));
            Mark("end");
        }
        WindowFixture window;
        window.window().SetRegistryRoots(roots);
        Mark("scan-with-columns");
        withMs = std::min(withMs, TimeMs([&] { window.ChooseScan(); }));
        Mark("fill");
        Pinger pinger(window.hwnd());
        fillMs = std::max(fillMs, TimeMs([&] {
                              while (!window.window().OpenersFilled()) {
                                  MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
                                  WindowFixture::Pump();
                              }
                          }));
        const Unanswered figures = pinger.Stop();
        Mark("end");
        // The same pings with nothing to fill: what the machine itself costs an answer.
        Pinger idlePinger(window.hwnd());
        const double idleStart = NowMs();
        while (NowMs() - idleStart < 2000) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            WindowFixture::Pump();
        }
        const Unanswered idleFigures = idlePinger.Stop();
        idle.longestMs = std::max(idle.longestMs, idleFigures.longestMs);
        idle.pings += idleFigures.pings;
        if (figures.longestMs > unanswered.longestMs) {
            unanswered.longestMs = figures.longestMs;
            unanswered.longestAtMs = figures.longestAtMs;
        }
        unanswered.pings += figures.pings;
        filled = filled && window.window().OpenersFilled();
    }
    const double bareAfterMs = TimeMs([] { BareScanLoop(); });
    const double bareMs = bareBeforeMs < bareAfterMs ? bareBeforeMs : bareAfterMs;
    const double sideBySide = withMs / withoutMs;
    std::printf(
        "scan N=%d (quicker of two each) without the added columns' fill %.1f ms (ratio to the bare loop %.3f), with "
        "them %.1f ms (ratio %.3f); "
        "with over without %.3f (target <= %.1f: %s); bare %.1f ms (before %.1f, after %.1f)\n",
        extensions, withoutMs, withoutMs / bareMs, withMs, withMs / bareMs, sideBySide, kRatioNoiseTarget,
        Verdict(sideBySide <= kRatioNoiseTarget), bareMs, bareBeforeMs, bareAfterMs);
    std::printf(
        "columns filled after the scan N=%d: %.1f ms (the slower of two), %.1f us/ext, %s; longest unanswered %.1f ms "
        "(%.0f ms into the fill) over %d pings "
        "(target < %.0f ms: %s); idle, with nothing to fill, %.1f ms over %d pings\n",
        extensions, fillMs, fillMs * 1000.0 / extensions, filled ? "whole" : "NOT WHOLE", unanswered.longestMs,
        unanswered.longestAtMs, unanswered.pings, kUnansweredTargetMs,
        Verdict(unanswered.longestMs < kUnansweredTargetMs), idle.longestMs, idle.pings);
    std::fflush(stdout);
    RegCloseKey(classes);
    RegCloseKey(machine);
    RegCloseKey(user);
    RegDeleteTreeW(HKEY_CURRENT_USER, base.c_str());
}

}  // namespace bench
