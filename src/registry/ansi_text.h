#pragma once
// The one place where texts cross between the program's UTF-16 and the
// system's ANSI code page, which is how the registry and the shell see them.
#include <cstddef>
#include <string>
#include <string_view>

namespace registry {

// Capacity in bytes of the name and class buffers of an enumeration.
inline constexpr std::size_t kFixedTextLength = 260;

// The zero-terminated temporary handed to an ANSI entry point. Characters
// the code page cannot represent become its substitute character.
std::string ToAnsi(std::wstring_view text);

// The whole temporary converted back, including whatever follows its first NUL.
std::wstring FromAnsi(std::string_view bytes);

}  // namespace registry
