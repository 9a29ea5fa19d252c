// A handler that throws is abandoned, the message gets its default handling,
// and the failure leaves a line for a debugger.
#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "win32/window_base.h"

namespace {

#ifndef DBG_PRINTEXCEPTION_WIDE_C
#define DBG_PRINTEXCEPTION_WIDE_C 0x4001000AL
#endif

// Every OutputDebugString line of this process while it lives: the call
// raises a debug-print exception, which a vectored handler sees before the
// system's own handler takes it.
class DebugLines {
public:
    DebugLines() : handler_(AddVectoredExceptionHandler(1, Collect)) { lines_ = &collected_; }
    ~DebugLines() {
        RemoveVectoredExceptionHandler(handler_);
        lines_ = nullptr;
    }
    // The lines in the ANSI form, which every version of the call raises.
    const std::vector<std::string>& lines() const { return collected_; }

private:
    static LONG CALLBACK Collect(EXCEPTION_POINTERS* pointers) {
        const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
        if (lines_ && record.ExceptionCode == DBG_PRINTEXCEPTION_C && record.NumberParameters >= 2)
            lines_->push_back(reinterpret_cast<const char*>(record.ExceptionInformation[1]));
        return EXCEPTION_CONTINUE_SEARCH;
    }

    static inline std::vector<std::string>* lines_ = nullptr;
    std::vector<std::string> collected_;
    PVOID handler_;
};

constexpr UINT kThrowStandard = WM_APP + 1;
constexpr UINT kThrowOther = WM_APP + 2;
constexpr LRESULT kHandled = 7;

class ThrowingWindow : public win32::WindowBase {
public:
    bool Create() {
        if (!RegisterWindowClass(GetModuleHandleW(nullptr), L"BrisvaneThrowingWindow", WNDCLASSEXW{})) return false;
        const RECT place{0, 0, 10, 10};
        return CreateFor(0, L"BrisvaneThrowingWindow", L"", 0, place, HWND_MESSAGE, nullptr,
                         GetModuleHandleW(nullptr)) != nullptr;
    }
    ~ThrowingWindow() override {
        if (hwnd()) DestroyWindow(hwnd());
    }

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kThrowStandard) throw std::runtime_error("handler failed on purpose");
        if (message == kThrowOther) throw 42;
        if (message == WM_APP) return kHandled;
        return DefaultHandling(message, wParam, lParam);
    }
};

bool HasLine(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line == text) return true;
    return false;
}

TEST(SwallowedFailure, AThrowingHandlerGetsTheDefaultAnswerAndLeavesADebugLine) {
    ThrowingWindow window;
    ASSERT_TRUE(window.Create());
    DebugLines debug;

    // DefWindowProc answers 0 to a private message.
    EXPECT_EQ(SendMessageW(window.hwnd(), kThrowStandard, 0, 0), 0);
    EXPECT_EQ(SendMessageW(window.hwnd(), kThrowOther, 0, 0), 0);
    // The window still works afterwards.
    EXPECT_EQ(SendMessageW(window.hwnd(), WM_APP, 0, 0), kHandled);

    EXPECT_TRUE(HasLine(debug.lines(), "Brisvane: a window's message handler: handler failed on purpose\n"));
    EXPECT_TRUE(HasLine(debug.lines(), "Brisvane: a window's message handler: an exception of an unknown type\n"));
    EXPECT_EQ(debug.lines().size(), 2u);
}

}  // namespace
