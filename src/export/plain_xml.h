#pragma once
// A look at a default-associations file before XmlLite reads it. Such a file
// is small and plain: elements with a few short attributes, now and then a
// comment. Wine's XmlLite overruns its heap or faults on what no deployment
// tool writes (hundreds of thousands of entity references in one attribute,
// a comment of hundreds of kilobytes, nothing past the XML declaration), so
// that is refused here, with its place, before the parser sees it.
#include <optional>
#include <string_view>

#include "export/input_error.h"

namespace exports {

// The largest file taken, in bytes.
inline constexpr std::size_t kMaxDefaultsFileBytes = 16u << 20;
// The longest attribute value, and the longest comment, processing
// instruction, CDATA section, tag or run of text, in characters.
inline constexpr std::size_t kMaxAttributeLength = 4096;
inline constexpr std::size_t kMaxMarkupLength = 64 * 1024;
// How deep elements may nest.
inline constexpr int kMaxElementDepth = 64;

// The first thing in the file that a plain deployment file never holds, with
// its line and column; nothing when the file may go to the parser.
std::optional<InputError> FindUnplainXml(std::string_view bytes);

}  // namespace exports
