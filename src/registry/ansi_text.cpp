#include "registry/ansi_text.h"

#include <windows.h>

#include <climits>

namespace registry {

std::size_t AnsiByteCount(std::wstring_view text) {
    if (text.empty()) return 0;
    // A text longer than a call can take is longer than any limit measured here.
    if (text.size() > INT_MAX / 2) return static_cast<std::size_t>(INT_MAX);
    const int bytes =
        WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    return bytes > 0 ? static_cast<std::size_t>(bytes) : text.size();
}

}  // namespace registry
