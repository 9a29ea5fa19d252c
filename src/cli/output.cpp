#include "cli/output.h"

#include "export/files.h"
#include "export/utf8.h"

namespace cli {

HandleOutput::HandleOutput(HANDLE handle) : handle_(handle) {
    DWORD mode = 0;
    isConsole_ = handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

void HandleOutput::Write(std::wstring_view text) {
    if (isConsole_)
        WriteConsoleText(text);
    else
        WriteBytes(exports::ToUtf8(text));
}

void HandleOutput::WriteUtf8(std::string_view bytes) {
    if (isConsole_)
        WriteConsoleText(exports::FromUtf8(bytes));
    else
        WriteBytes(bytes);
}

std::wstring HandleOutput::FailureReason() const { return Failed() ? exports::SystemReason(failure_) : L""; }

void HandleOutput::WriteConsoleText(std::wstring_view text) {
    // In pieces: a console refuses very long single writes.
    constexpr std::size_t kPiece = 8192;
    for (std::size_t start = 0; start < text.size() && !Failed(); start += kPiece) {
        const std::wstring_view piece = text.substr(start, kPiece);
        DWORD written = 0;
        if (!WriteConsoleW(handle_, piece.data(), static_cast<DWORD>(piece.size()), &written, nullptr))
            failure_ = GetLastError() != ERROR_SUCCESS ? GetLastError() : ERROR_WRITE_FAULT;
    }
}

// A process started with no standard output has asked for none: what it
// would get is dropped, as before. A write that fails is kept as the failure.
void HandleOutput::WriteBytes(std::string_view bytes) {
    if (Failed() || handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE) return;
    while (!bytes.empty()) {
        DWORD written = 0;
        const auto size = static_cast<DWORD>(bytes.size() < (1u << 20) ? bytes.size() : (1u << 20));
        if (!WriteFile(handle_, bytes.data(), size, &written, nullptr) || written == 0) {
            const DWORD error = GetLastError();
            failure_ = error != ERROR_SUCCESS ? error : ERROR_WRITE_FAULT;
            return;
        }
        bytes.remove_prefix(written);
    }
}

void TextOutput::WriteUtf8(std::string_view bytes) { text_ += exports::FromUtf8(bytes); }

}  // namespace cli
