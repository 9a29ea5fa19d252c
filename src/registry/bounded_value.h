#pragma once
// Reading at most the first part of a value. A class name or command line
// can be as large as the registry allows, hundreds of megabytes; one click
// on a row must never read, convert and show all of it.
#include <windows.h>

#include <optional>
#include <string>

namespace registry {

// The most of one value the details pane reads and shows, in bytes as
// stored: 64 Ki UTF-16 units, far more than any real class name, icon or
// command line holds. (The engine has a bound of its own on what it reads,
// resolve::kWholeValueReadLimit: it reads values whole or not at all.)
inline constexpr DWORD kShownValueLimit = 128 * 1024;

// The first kShownValueLimit bytes of a value of a text type, as UTF-16
// units; nothing when they cannot be read.
std::optional<std::wstring> ReadValueStart(HKEY key, const std::wstring& valueName);

// What is shown after the start of a value that was cut.
std::wstring CutNote(DWORD storedBytes);

}  // namespace registry
