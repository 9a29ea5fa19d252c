#pragma once
// Where the command-line program's texts go. To a console they go as
// UTF-16 through WriteConsoleW, so that every name comes out whole whatever
// the console's code page; to a file or a pipe they go as UTF-8 bytes.
#include <windows.h>

#include <string>
#include <string_view>

namespace cli {

class Output {
public:
    virtual ~Output() = default;
    virtual void Write(std::wstring_view text) = 0;
    // Bytes already in UTF-8, such as an export, written as they are to a
    // file or pipe (a console gets them as text).
    virtual void WriteUtf8(std::string_view bytes) = 0;
    virtual bool IsConsole() const { return false; }
    // Whether a write failed (a full disk, a closed pipe), and why, in the
    // system's words. The first failure is kept; later writes are dropped.
    virtual bool Failed() const { return false; }
    virtual std::wstring FailureReason() const { return {}; }
};

// A standard handle: a console, a file or a pipe.
class HandleOutput : public Output {
public:
    explicit HandleOutput(HANDLE handle);
    void Write(std::wstring_view text) override;
    void WriteUtf8(std::string_view bytes) override;
    bool IsConsole() const override { return isConsole_; }
    bool Failed() const override { return failure_ != ERROR_SUCCESS; }
    std::wstring FailureReason() const override;

private:
    void WriteConsoleText(std::wstring_view text);
    void WriteBytes(std::string_view bytes);

    HANDLE handle_;  // not owned: the process's standard handle
    bool isConsole_;
    DWORD failure_ = ERROR_SUCCESS;
};

// Collects the text, for tests and for callers that want the output as text.
class TextOutput : public Output {
public:
    void Write(std::wstring_view text) override { text_ += text; }
    void WriteUtf8(std::string_view bytes) override;
    const std::wstring& text() const { return text_; }

private:
    std::wstring text_;
};

}  // namespace cli
