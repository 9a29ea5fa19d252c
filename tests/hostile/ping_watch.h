#pragma once
// How long the window leaves the user waiting, measured as a user feels it:
// a second thread sends the window a message that does nothing, over and
// over, and records the longest it had to wait for the answer.
#include <windows.h>

#include <atomic>
#include <thread>

class PingWatch {
public:
    explicit PingWatch(HWND window);
    ~PingWatch();
    PingWatch(const PingWatch&) = delete;
    PingWatch& operator=(const PingWatch&) = delete;

    // Answers the pings on this, the window's, thread until count of them
    // have been answered in all, or the window is gone.
    void WaitForAnswers(long count);
    // Stops pinging; the longest wait for one answer, in milliseconds.
    double Stop();
    long Answers() const { return answers_.load(); }

private:
    void Run(HWND window);

    std::atomic<bool> stop_{false};
    std::atomic<bool> finished_{false};
    std::atomic<long> answers_{0};
    std::atomic<double> longestMs_{0.0};
    std::thread thread_;
};
