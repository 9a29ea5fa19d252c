#pragma once
// UTF-8, the encoding of every file and pipe the command-line program writes
// and of the JSON and XML it reads. Unrelated to the ANSI code page, which
// only the design's own routines follow.
#include <string>
#include <string_view>

namespace exports {

std::string ToUtf8(std::wstring_view text);
// Invalid sequences become U+FFFD, so that a damaged file still reads.
std::wstring FromUtf8(std::string_view bytes);

}  // namespace exports
