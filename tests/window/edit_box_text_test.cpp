// What a text box is given to show: the text itself, but for the marks
// that begin a run of their script, which bring Wine's text shaping down;
// and a real box then shows it.
#include <windows.h>

#include <gtest/gtest.h>

#include "support/window_fixture.h"
#include "win32/controls.h"

namespace {

bool UnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

TEST(EditBoxText, AMarkThatBeginsARunOfItsScriptIsShownByItsCodeUnderWine) {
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
        {L"a\u0eb9\u0eb9b", L"aU+0EB9U+0EB9b"},
        {L"x\u0e31y Thai", L"xU+0E31y Thai"},
        {L"\u0301b", L"U+0301b"},
        {L"\u05d0\u05b8 a\u05b8", L"\u05d0\u05b8 aU+05B8"},
        {L"a^b`c \u02c6", L"a^b`c \u02c6"},
        {L"95\u00e9aa 7\u00e7\u00f6", L"95\u00e9aa 7\u00e7\u00f6"},
        {L"9\u093f", L"9U+093F"},
        {L"\u7949\u02e4\u1abf\ua6cb", L"\u7949U+02E4U+1ABF\ua6cb"},
        {L"Hawai\u02bbi \u02bbokina", L"Hawai\u02bbi \u02bbokina"},
        {L"line\n\u02c8stress\r\n\u0eb9", L"line\nU+02C8stress\r\nU+0EB9"},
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

// Every character of the Basic Multilingual Plane, at the start of a line,
// after a Chinese letter, after a digit and after a Latin letter, given to a
// real box of several lines as the boxes are given their texts: the box
// measures and paints them all without bringing the program down.
TEST(EditBoxText, NoCharacterBringsARealBoxDownWhereverItStands) {
    WindowFixture window;
    const HWND box =
        CreateWindowExW(WS_EX_CLIENTEDGE, WC_EDITW, L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY, 0, 0, 600,
                        200, window.hwnd(), nullptr, nullptr, nullptr);
    ASSERT_NE(box, nullptr);
    SendMessageW(box, WM_SETFONT, SendMessageW(window.Control(control_id::kTypeText), WM_GETFONT, 0, 0), FALSE);
    constexpr unsigned kPerText = 64;
    unsigned shown = 0;
    for (unsigned first = 0x80; first <= 0xFFFF; first += kPerText) {
        std::wstring text;
        for (unsigned code = first; code < first + kPerText && code <= 0xFFFF; ++code) {
            if (code >= 0xD800 && code < 0xE000) continue;
            const wchar_t c = static_cast<wchar_t>(code);
            text +=
                std::wstring{c, L'x', L' ', L'\u7949', c, L'x', L' ', L'5', c, L'x', L' ', L'a', c, L'x', L'\r', L'\n'};
            ++shown;
        }
        const std::wstring showable = win32::ShowableInEditBox(text);
        SetWindowTextW(box, showable.c_str());
        RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        ASSERT_EQ(win32::WindowText(box), showable);
    }
    EXPECT_EQ(shown, 0xFFFFu - 0x80u + 1 - 0x800u);
    DestroyWindow(box);
}

}  // namespace
