#pragma once
// Wall-clock timing and the process's memory figures for the benchmark.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <vector>

namespace bench {

inline double NowMs() {
    static const double ticksPerMs = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return static_cast<double>(frequency.QuadPart) / 1000.0;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / ticksPerMs;
}

// Runs the action once and returns how long it took, in milliseconds.
template <typename Action>
double TimeMs(Action&& action) {
    const double start = NowMs();
    action();
    return NowMs() - start;
}

inline double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kKiB = 1024.0;

struct MemoryFigures {
    double workingSetMiB = 0.0;
    double peakWorkingSetMiB = 0.0;
    double workingSetBytes = 0.0;
    double peakWorkingSetBytes = 0.0;
};

// A process's working set now and at its peak so far. Under Wine these are
// the Linux resident set and its high-water mark (VmRSS and VmHWM), of
// another process too, through the process handle.
inline MemoryFigures ProcessMemory(HANDLE process = GetCurrentProcess()) {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(process, &counters, sizeof counters)) return {};
    const auto workingSet = static_cast<double>(counters.WorkingSetSize);
    const auto peak = static_cast<double>(counters.PeakWorkingSetSize);
    return {workingSet / kMiB, peak / kMiB, workingSet, peak};
}

}  // namespace bench
