#pragma once
// The platform's standard Find dialog (FindTextW), modeless: it tells its
// owner what to find through the registered FINDMSGSTRING message.
#include <windows.h>
#include <commdlg.h>

#include <string>

namespace win32 {

class FindDialog {
public:
    FindDialog() = default;
    FindDialog(const FindDialog&) = delete;
    FindDialog& operator=(const FindDialog&) = delete;

    // The message the dialog sends its owner; the same number for every window.
    static UINT Message();

    // Opens the dialog for the owner, with the text and choices of the last
    // search, or brings it to the front if it is open. Whole-word matching is
    // not offered.
    bool Open(HWND owner, HINSTANCE instance);
    HWND hwnd() const { return dialog_; }

    // What the user asked for, read from a message the dialog sent.
    struct Request {
        std::wstring text;
        bool forward = true;
        bool matchCase = false;
        bool findNext = false;  // the 查找下一个 button
        bool closing = false;   // the dialog is going away
    };
    Request Read(LPARAM message);
    // The last search's text and choices, for F3.
    Request Last() const;

private:
    static constexpr int kTextCapacity = 256;
    FINDREPLACEW find_{};  // the dialog keeps a pointer to it while it is open
    wchar_t text_[kTextCapacity] = {};
    DWORD flags_ = FR_DOWN | FR_HIDEWHOLEWORD;
    HWND dialog_ = nullptr;
};

}  // namespace win32
