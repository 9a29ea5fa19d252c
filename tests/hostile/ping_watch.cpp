#include "hostile/ping_watch.h"

#include <chrono>

PingWatch::PingWatch(HWND window) : thread_([this, window] { Run(window); }) {}

PingWatch::~PingWatch() { Stop(); }

double PingWatch::Stop() {
    stop_ = true;
    // A ping may be waiting for the window's thread, which is this one: it
    // answers sent messages while it waits for the pinging thread to end.
    while (!finished_) {
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
        Sleep(1);
    }
    if (thread_.joinable()) thread_.join();
    return longestMs_.load();
}

void PingWatch::WaitForAnswers(long count) {
    while (answers_ < count && !finished_) {
        // Wakes for the next ping, or looks again after a while.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_SENDMESSAGE);
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    }
}

void PingWatch::Run(HWND window) {
    while (!stop_) {
        const auto sent = std::chrono::steady_clock::now();
        DWORD_PTR result = 0;
        const LRESULT answered = SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result);
        const double waited =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count();
        if (!answered) break;  // the window is gone
        ++answers_;
        if (waited > longestMs_.load()) longestMs_ = waited;
        Sleep(2);
    }
    finished_ = true;
}
