#pragma once
// What the tests of the list windows opened from 菜单 (链接协议, 外壳扩展) do
// as a user: read a caption, press keys through the input queue, run the
// program's own message loop until something shows, find the Find dialog.
#include <windows.h>

#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "window/main_window.h"

inline std::wstring Caption(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

// Real key presses: down in order, up in reverse, so {VK_CONTROL, 'C'} is Ctrl+C.
inline void SendKeys(std::initializer_list<WORD> keys) {
    std::vector<INPUT> inputs;
    for (WORD key : keys) inputs.push_back({INPUT_KEYBOARD, {.ki = {key, 0, 0, 0, 0}}});
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key)
        inputs.push_back({INPUT_KEYBOARD, {.ki = {*key, 0, KEYEVENTF_KEYUP, 0, 0}}});
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Handles messages as the program's own loop does until the condition holds, for at most a few seconds.
template <typename Condition>
bool RunProgramLoopUntil(ui::MainWindow& window, Condition done) {
    for (int round = 0; round < 250 && !done(); ++round) {
        Sleep(20);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (window.PreTranslate(message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return done();
}

// The Find dialog a window owns, if one is showing.
inline HWND ShownFindDialog(HWND owner) {
    HWND dialog = nullptr;
    while ((dialog = FindWindowExW(nullptr, dialog, L"#32770", nullptr)) != nullptr)
        if (GetWindow(dialog, GW_OWNER) == owner && IsWindowVisible(dialog)) return dialog;
    return nullptr;
}
