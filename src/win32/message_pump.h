#pragma once
// The one message pump: the program's loop, a long task's yields and the
// tests' waits all hand messages out the same way, dialog keys (Tab between
// controls) included.
#include <windows.h>

#include <functional>

namespace win32 {

struct PumpOptions {
    HWND dialog = nullptr;       // the window whose dialog keys are handled, if any
    UINT filter = PM_REMOVE;     // PeekMessage's removal and queue flags
    bool keepQuit = true;        // false: a WM_QUIT is dropped, for tests that drive windows
    std::function<bool()> goOn;  // asked after every message; false stops the pump
    // Sees each message before anything else does; true when it handled the
    // message, which then goes no further. Modeless windows take their keys so.
    std::function<bool(MSG&)> preTranslate;
};

// Handles the messages that are waiting and returns; false when a WM_QUIT
// came or goOn said stop. A kept WM_QUIT is posted again, so that the loop
// that ends the program still sees it.
bool PumpWaitingMessages(const PumpOptions& options = {});

// The program's loop, until WM_QUIT; returns its exit code.
int RunMessageLoop(HWND dialog, const std::function<bool(MSG&)>& preTranslate = {});

}  // namespace win32
