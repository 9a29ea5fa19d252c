/*
 * Takes one reading of the calling process's memory and object counts and can put it into a line
 * of text. MeasureResources runs three counters in turn; each accepts the quick system call's
 * answer when it is non-zero and otherwise counts by hand, by probing handle values, walking
 * windows or listing the system's handles. Nothing is kept between calls, so two readings can be
 * compared directly.
 */
#include "support/resource_counts.h"

#include <psapi.h>

#include <cstdio>
#include <vector>

namespace {

// GetGuiResources where the platform implements it; otherwise every handle
// value is asked for its object type. Wine accepts a handle's table index
// alone (generation zero) for objects of the calling process.
long CountGdiObjects() {
    const DWORD reported = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    if (reported != 0) return static_cast<long>(reported);
    long count = 0;
    // Zero is the null handle, so probing starts at 1; it ends at 0xFFFF because a table index
    // fits in 16 bits.
    for (ULONG_PTR index = 1; index < 0x10000; ++index)
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(index)) != 0) ++count;
    return count;
}

// The LPARAM carries the address of the caller's counter, and returning TRUE keeps the enumeration
// going.
BOOL CALLBACK CountChild(HWND, LPARAM counter) {
    ++*reinterpret_cast<long*>(counter);
    return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND window, LPARAM counter) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId()) return TRUE;
    ++*reinterpret_cast<long*>(counter);
    // EnumChildWindows also descends into children of children, so CountChild need not recurse.
    EnumChildWindows(window, CountChild, counter);
    return TRUE;
}

long CountUserObjects() {
    const DWORD reported = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    if (reported != 0) return static_cast<long>(reported);
    long count = 0;
    EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&count));
    // Menus are user objects too; Wine answers IsMenu for an index alone.
    for (ULONG_PTR index = 1; index < 0x10000; ++index)
        if (IsMenu(reinterpret_cast<HMENU>(index))) ++count;
    return count;
}

// SystemHandleInformation lists every handle of every process; Wine's
// GetProcessHandleCount answers 0.
long CountKernelHandles() {
    DWORD reported = 0;
    if (GetProcessHandleCount(GetCurrentProcess(), &reported) && reported != 0) return static_cast<long>(reported);
    using QuerySystemInformation = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);
    const auto query = reinterpret_cast<QuerySystemInformation>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    if (!query) return -1;
    struct HandleEntry {
        ULONG process;
        BYTE type;
        BYTE flags;
        USHORT handle;
        PVOID object;
        ACCESS_MASK access;
    };
    constexpr ULONG kSystemHandleInformation = 16;
    std::vector<unsigned char> buffer(1 << 20);
    for (int attempt = 0; attempt < 6; ++attempt) {
        ULONG needed = 0;
        const LONG status = query(kSystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
        if (status == 0) {
            const ULONG count = *reinterpret_cast<const ULONG*>(buffer.data());
            // The entries follow the 32-bit count at pointer alignment: at byte 8 in a 64-bit
            // build, at byte 4 in a 32-bit one.
            const auto* entries = reinterpret_cast<const HandleEntry*>(buffer.data() + sizeof(ULONG_PTR));
            long mine = 0;
            for (ULONG i = 0; i < count; ++i)
                if (entries[i].process == GetCurrentProcessId()) ++mine;
            return mine;
        }
        // Any non-zero status is treated as a buffer too small for the list, so 1 MB is followed
        // by 4 MB, then 16 MB.
        buffer.resize(buffer.size() * 4);
    }
    return -1;
}

}  // namespace

ResourceCounts MeasureResources() {
    ResourceCounts counts;
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    // Memory is read before the counting, so a buffer allocated by CountKernelHandles is not in
    // these figures. If the call fails, both stay 0.
    if (GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory)) {
        counts.workingSet = memory.WorkingSetSize;
        counts.pagefileUsage = memory.PagefileUsage;
    }
    counts.gdiObjects = CountGdiObjects();
    counts.userObjects = CountUserObjects();
    counts.kernelHandles = CountKernelHandles();
    return counts;
}

std::string ResourceCounts::Describe() const {
    char text[200];
    // The division rounds down: 2047 bytes print as 1 KB.
    std::snprintf(text, sizeof text,
                  "working set %zu KB, committed %zu KB, GDI objects %ld, user objects %ld, handles %ld",
                  workingSet / 1024, pagefileUsage / 1024, gdiObjects, userObjects, kernelHandles);
    return text;
}
