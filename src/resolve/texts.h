#pragma once
// Texts as Windows shows them: indirect strings resolved, access markers
// dropped, environment strings expanded, and any registry value described
// for a reader.
#include <windows.h>

#include <string>

#include "resolve/registry_key.h"

namespace resolve {

// "打开(&O)" becomes "打开", "&Open" becomes "Open", "A && B" becomes "A & B".
std::wstring RemoveAccessMarkers(const std::wstring& caption);

// "@file.dll,-id" through SHLoadIndirectString; other texts as they are.
// `resolved` tells whether an indirect string was loaded.
std::wstring ResolveIndirect(const std::wstring& text, bool* resolved = nullptr);

// ExpandEnvironmentStringsW, whatever the length.
std::wstring ExpandEnvironment(const std::wstring& text);

// REG_SZ, REG_DWORD ... as the registry editor names them.
std::wstring ValueTypeName(DWORD type);

// A value as the chain shows it: its text, or for any other type its type
// and a cut hexadecimal preview; a value that was cut says so.
std::wstring DescribeValue(const RegistryValue& value);

// The longest text the chain shows of one value.
constexpr std::size_t kShownTextLength = 1024;

}  // namespace resolve
