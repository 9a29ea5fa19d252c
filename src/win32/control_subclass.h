#pragma once
// One plain window-procedure subclass of a standard control, shared by
// everything that watches its messages. comctl32's SetWindowSubclass keeps
// its chain in a window property, and every layer looks the property up
// again for every message the control gets: under Wine each look-up is a
// round trip to the window server, and a list view with three such layers
// took about a tenth of a millisecond for every message sent to it. Here
// the subclass is found through the window's user data, without leaving
// the process.
#include <windows.h>

#include <vector>

namespace win32 {

// What watches a control's messages. A watcher sees each message before the
// control does; it answers one by returning true with the result set, and
// the control and later watchers then never see it.
class ControlWatcher {
public:
    virtual bool OnControlMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;

protected:
    ~ControlWatcher() = default;
};

class ControlSubclass {
public:
    ControlSubclass() = default;
    ControlSubclass(const ControlSubclass&) = delete;
    ControlSubclass& operator=(const ControlSubclass&) = delete;
    // The control gets its own procedure back if it outlives this.
    ~ControlSubclass();

    // Takes over the control's procedure; false when its user data is
    // already taken or the control is gone.
    bool Attach(HWND control);
    // Watchers see messages in the order they were added; each must outlive
    // the control or this subclass.
    void AddWatcher(ControlWatcher& watcher) { watchers_.push_back(&watcher); }

    // The control's own handling of a message, past every watcher.
    LRESULT CallControl(UINT message, WPARAM wParam, LPARAM lParam) const;

private:
    static LRESULT CALLBACK Procedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
    void Detach();

    HWND control_ = nullptr;
    WNDPROC original_ = nullptr;
    std::vector<ControlWatcher*> watchers_;
};

}  // namespace win32
