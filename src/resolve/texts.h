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

// "@file.dll,-id" (";v2" and the like after it ignored, environment strings
// in the path expanded, a bare name taken from the system folder) read from
// the file mapped as data, so that nothing of it runs; a file on the network
// is not read. "@{package?ms-resource://…}" through the platform where that
// loads no module. Other texts, and what cannot be loaded, as they are.
// `resolved` tells whether an indirect string was loaded.
std::wstring ResolveIndirect(const std::wstring& text, bool* resolved = nullptr);

// ExpandEnvironmentStringsW within its own limit of 32 K characters: a text
// or a result longer than that is not expandable and comes back as it is.
std::wstring ExpandEnvironment(const std::wstring& text);

// REG_SZ, REG_DWORD ... as the registry editor names them.
std::wstring ValueTypeName(DWORD type);

// A value as the chain shows it: its text, or for any other type its type
// and a cut hexadecimal preview; a value that was cut says so.
std::wstring DescribeValue(const RegistryValue& value);

// A name or a path as the engine's sentences quote it: “name”.
std::wstring Quoted(const std::wstring& text);

// "txt" as ".txt"; ".txt", "." and a scheme with its colon ("mailto:") as
// they are.
std::wstring WithFullStop(const std::wstring& extension);

// The longest text the chain shows of one value.
constexpr std::size_t kShownTextLength = 1024;

}  // namespace resolve
