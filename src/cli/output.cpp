#include "cli/output.h"

#include "export/utf8.h"

namespace cli {

HandleOutput::HandleOutput(HANDLE handle) : handle_(handle) {
    DWORD mode = 0;
    isConsole_ = handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

void HandleOutput::Write(std::wstring_view text) {
    if (!isConsole_) {
        WriteUtf8(exports::ToUtf8(text));
        return;
    }
    // In pieces: a console refuses very long single writes.
    constexpr std::size_t kPiece = 8192;
    for (std::size_t start = 0; start < text.size(); start += kPiece) {
        const std::wstring_view piece = text.substr(start, kPiece);
        DWORD written = 0;
        WriteConsoleW(handle_, piece.data(), static_cast<DWORD>(piece.size()), &written, nullptr);
    }
}

void HandleOutput::WriteUtf8(std::string_view bytes) {
    if (isConsole_) {
        Write(exports::FromUtf8(bytes));
        return;
    }
    if (handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE) return;
    while (!bytes.empty()) {
        DWORD written = 0;
        const auto size = static_cast<DWORD>(bytes.size() < (1u << 20) ? bytes.size() : (1u << 20));
        if (!WriteFile(handle_, bytes.data(), size, &written, nullptr) || written == 0) return;
        bytes.remove_prefix(written);
    }
}

void TextOutput::WriteUtf8(std::string_view bytes) { text_ += exports::FromUtf8(bytes); }

}  // namespace cli
