// What a text box is given to show: the text itself, but for the one
// sequence that brings Wine's text shaping down, and a real box then shows it.
#include <windows.h>

#include <gtest/gtest.h>

#include "support/window_fixture.h"
#include "win32/controls.h"

namespace {

bool UnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

TEST(EditBoxText, ALaoMarkWithoutALaoLetterIsShownByItsCodeUnderWine) {
    struct Case {
        const wchar_t* text;
        const wchar_t* underWine;
    } cases[] = {
        {L"ascii only", L"ascii only"},
        {L"文档 façade Bürö 한국어", L"文档 façade Bürö 한국어"},
        {L"\u0e81\u0eb9 Lao letter and vowel", L"\u0e81\u0eb9 Lao letter and vowel"},
        {L"\u0e01\u0e39 Thai", L"\u0e01\u0e39 Thai"},
        {L"e\u0301 combining acute", L"e\u0301 combining acute"},
        {L"a\u0eb9b", L"aU+0EB9b"},
        {L"\u0ec8 first", L"U+0EC8 first"},
        {L"\u25cc\u0eb1\u0e81\u0eb4", L"\u25ccU+0EB1\u0e81\u0eb4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(win32::ShowableInEditBox(c.text), UnderWine() ? c.underWine : c.text)
            << testing::PrintToString(std::wstring(c.text));
    // And a real text box takes it without bringing the program down.
    WindowFixture window;
    const HWND box = window.Control(control_id::kTypeText);
    for (const Case& c : cases) {
        win32::SetWindowTextIfChanged(box, win32::ShowableInEditBox(c.text));
        EXPECT_EQ(win32::WindowText(box), win32::ShowableInEditBox(c.text));
    }
}

}  // namespace
