#pragma once
// The one place where texts are measured in the system's ANSI code page.
// The registry and the shell are asked through their Unicode entry points,
// so every name reaches the program whole; the design's limits on names,
// though, are counted in the bytes a name takes in the code page.
#include <cstddef>
#include <string_view>

namespace registry {

// Capacity in bytes of the name and class buffers of the design's
// enumeration, its terminator included.
inline constexpr std::size_t kFixedTextLength = 260;

// The bytes the text takes in the ANSI code page, without a terminator. A
// character the code page lacks counts as its one substitute byte, as the
// registry's own ANSI entry points count it.
std::size_t AnsiByteCount(std::wstring_view text);

}  // namespace registry
