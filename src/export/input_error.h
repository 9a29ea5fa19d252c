#pragma once
// Why a file the user gave could not be taken: its message in Chinese, and
// where in the file the fault lies when that is known.
#include <cstddef>
#include <string>
#include <string_view>

namespace exports {

struct InputError {
    std::wstring message;  // in Chinese, e.g. "缺少字段 \"extensions\""
    int line = 0;          // 1-based; 0 when the fault has no single place
    int column = 0;        // 1-based, in characters of the line

    // "第 3 行第 14 列：message", or the message alone without a place.
    std::wstring Describe() const;
};

// How much of the file's own text a message quotes, so that a 100,000-digit
// number or a megabyte-long string never floods the error output.
inline constexpr std::size_t kExcerptCharacters = 40;

// The text as a message quotes it: whole when short, else its first
// characters and "…".
std::wstring Excerpt(std::string_view utf8);

}  // namespace exports
