#include "registry/bounded_value.h"

#include <winternl.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace registry {
namespace {

// NtQueryValueKey's KeyValuePartialInformation: the one registry call that
// hands back the start of a value that does not fit, where RegQueryValueEx
// hands back nothing but its size.
constexpr int kKeyValuePartialInformation = 2;
struct PartialValue {
    ULONG titleIndex;
    ULONG type;
    ULONG dataLength;
    UCHAR data[1];
};
constexpr ULONG kPartialHeader = offsetof(PartialValue, data);
using QueryValueKey = LONG(NTAPI*)(HANDLE, UNICODE_STRING*, int, void*, ULONG, ULONG*);

QueryValueKey NtQueryValueKeyEntry() {
    static const auto entry = reinterpret_cast<QueryValueKey>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryValueKey")));
    return entry;
}

bool IsText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

}  // namespace

std::optional<std::wstring> ReadValueStart(HKEY key, const std::wstring& valueName) {
    const QueryValueKey query = NtQueryValueKeyEntry();
    if (!query) return std::nullopt;
    UNICODE_STRING name{};
    name.Buffer = const_cast<wchar_t*>(valueName.c_str());
    name.Length = static_cast<USHORT>(valueName.size() * sizeof(wchar_t));
    name.MaximumLength = name.Length;
    std::vector<unsigned char> buffer(kPartialHeader + kShownValueLimit);
    ULONG needed = 0;
    const LONG status =
        query(key, &name, kKeyValuePartialInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
    // STATUS_BUFFER_OVERFLOW is the expected answer: the value is larger.
    constexpr LONG kBufferOverflow = static_cast<LONG>(0x80000005L);
    if (status != 0 && status != kBufferOverflow) return std::nullopt;
    PartialValue header{};
    std::memcpy(&header, buffer.data(), kPartialHeader);
    if (!IsText(header.type)) return std::nullopt;
    const ULONG bytes = std::min<ULONG>(header.dataLength, kShownValueLimit);
    std::wstring units(bytes / sizeof(wchar_t), L'\0');
    std::memcpy(units.data(), buffer.data() + kPartialHeader, units.size() * sizeof(wchar_t));
    return units;
}

std::wstring CutNote(DWORD storedBytes) {
    // In whole KiB: the platform counts a terminator it adds to a text
    // stored without one in some answers and not in others.
    return L"……（已截断：此值约 " + std::to_wstring(storedBytes / 1024) + L" KiB，只读取了前 " +
           std::to_wstring(kShownValueLimit / 1024) + L" KiB）";
}

}  // namespace registry
