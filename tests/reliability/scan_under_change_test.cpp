// Another thread deletes and adds keys while the scan yields between
// extensions. The scan ends normally with its end texts, nothing hangs, and
// the pane shows empty texts for keys that are gone.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "registry/key.h"
#include "reliability/pane_reading.h"
#include "scan/extension_scan.h"
#include "window/texts.h"
#include "support/class_root_fixture.h"
#include "support/window_fixture.h"

namespace {

std::wstring Number(int n) { return (n < 10 ? L"0" : L"") + std::to_wstring(n); }
std::wstring Extension(int n) { return L".e" + Number(n); }
std::wstring ClassName(int n) { return L"ecls" + Number(n); }

// .eNN names the class eclsNN, with a content type, an icon and one verb.
void Register(HKEY root, int n) {
    const auto set = [&](const std::wstring& path, const wchar_t* name, const std::wstring& value) {
        HKEY key = nullptr;
        RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    };
    set(Extension(n), nullptr, ClassName(n));
    set(Extension(n), L"content type", L"text/e" + Number(n));
    set(ClassName(n), nullptr, L"E file " + Number(n));
    set(ClassName(n) + L"\\DefaultIcon", nullptr, L"e.dll," + std::to_wstring(n));
    set(ClassName(n) + L"\\shell", nullptr, L"open");
    set(ClassName(n) + L"\\shell\\open\\command", nullptr, L"e.exe /" + Number(n));
}

// What the pane shows for .eNN, given which of its two keys still exist.
model::Pane ExpectedPane(int n, bool extensionKept, bool classKept) {
    model::Pane pane;
    pane.extension = Extension(n);
    if (!extensionKept) return pane;
    pane.classKey = ClassName(n);
    pane.contentType = L"text/e" + Number(n);
    if (!classKept) return pane;
    pane.defaultIcon = L"e.dll," + std::to_wstring(n);
    pane.defaultVerb = L"open";
    pane.verbs.push_back({L"open", L"e.exe /" + Number(n)});
    return pane;
}

// Runs jobs on a thread of its own, one at a time, each while the caller
// waits: the scan's yield hook hands it the changes for that yield.
class Mutator {
public:
    Mutator() : thread_([this] { Run(); }) {}
    ~Mutator() {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    // False if the job did not finish within ten seconds.
    bool RunAndWait(std::function<void()> job) {
        std::unique_lock lock(mutex_);
        job_ = std::move(job);
        done_ = false;
        wake_.notify_all();
        return finished_.wait_for(lock, std::chrono::seconds(10), [&] { return done_; });
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return quit_ || job_; });
            if (quit_) return;
            auto job = std::exchange(job_, nullptr);
            lock.unlock();
            job();
            lock.lock();
            done_ = true;
            finished_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::function<void()> job_;
    bool done_ = false;
    bool quit_ = false;
    std::thread thread_;
};

TEST(ScanUnderChange, KeysDeletedAndAddedBetweenExtensionsLeaveTheScanWhole) {
    ClassRootFixture fixture;
    constexpr int kCount = 30;
    for (int n = 0; n < kCount; ++n) Register(fixture.root(), n);
    std::set<int> extensionsGone, classesGone;
    const HKEY root = fixture.root();
    const auto remove = [&](const std::wstring& path) { RegDeleteTreeW(root, path.c_str()); };

    // The changes, by the number of extensions the scan has met.
    std::map<int, std::function<void()>> changes = {
        {3,
         [&] {
             remove(Extension(1));  // behind the scan, with its class
             remove(ClassName(1));
             remove(ClassName(2));   // behind the scan; its extension stays
             remove(Extension(20));  // ahead of the scan
             Register(root, 40);     // ahead: .e40 sorts after .e29
             extensionsGone.insert({1, 20});
             classesGone.insert({1, 2});
         }},
        {8,
         [&] {
             remove(ClassName(5));
             classesGone.insert(5);
             remove(Extension(6));  // behind; its class stays
             extensionsGone.insert(6);
         }},
        {12,
         [&] {
             for (int n = 25; n <= 27; ++n) {
                 remove(Extension(n));
                 extensionsGone.insert(n);
             }
             Register(root, 41);
         }},
        {14,
         [&] {
             // The key of the extension just listed, and every class still ahead.
             remove(Extension(14));
             extensionsGone.insert(14);
             for (int n = 15; n < kCount; ++n) {
                 remove(ClassName(n));
                 classesGone.insert(n);
             }
         }},
    };
    WindowFixture window;
    Mutator mutator;
    int extensionsMet = -1;  // the first yield comes before any extension
    bool hung = false;
    window.window().SetScanYieldHook([&] {
        const auto change = changes.find(++extensionsMet);
        if (change != changes.end() && !mutator.RunAndWait(change->second)) hung = true;
    });
    const registry::KeyCounts before = registry::CurrentKeyCounts();
    window.ChooseScan();
    ASSERT_FALSE(hung);
    window.window().SetScanYieldHook(nullptr);

    const std::vector<std::wstring> rows = WindowFixture::ColumnTexts(window.FileList(), 0);
    const LONG count = static_cast<LONG>(rows.size());
    EXPECT_EQ(window.StatusPanel(2), ui::text::FinishedText(count));
    EXPECT_EQ(window.Text(control_id::kFileFrame), ui::text::FileFrameTotalText(count));
    EXPECT_TRUE(window.ScanCommandEnabled());
    EXPECT_TRUE(IsWindowEnabled(window.FileList()));
    // Keys removed ahead of the scan are never met; keys added ahead are.
    // (A key removed behind it makes the enumeration skip the next one.)
    for (const wchar_t* gone : {L"e20", L"e25", L"e26", L"e27"})
        EXPECT_EQ(std::count(rows.begin(), rows.end(), gone), 0) << reliability::Printable(gone);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), L"e40"), 1);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), L"e41"), 1);

    for (int row = 0; row < count; ++row) {
        const int n = std::stoi(rows[static_cast<std::size_t>(row)].substr(1));
        window.ClickRow(row);
        const model::Pane expected = ExpectedPane(n, !extensionsGone.contains(n), !classesGone.contains(n));
        for (const std::string& difference : reliability::CompareWithPane(expected, reliability::ReadPane(window)))
            ADD_FAILURE() << "row " << row << " (.e" << n << "): " << difference;
    }
    ASSERT_TRUE(window.WaitForOpeners());  // the worker's keys are the program's too
    const registry::KeyCounts after = registry::CurrentKeyCounts();
    EXPECT_EQ(after.opens - before.opens, after.closes - before.closes);
}

// No synchronisation at all: the other thread deletes and recreates keys as
// fast as it can for the whole scan, five scans over. Each scan ends with its
// end texts, and once the keys are back every row shows its registration.
TEST(ScanUnderChange, KeysChurningThroughoutTheScanLeaveItWhole) {
    ClassRootFixture fixture;
    constexpr int kCount = 30;
    for (int n = 0; n < kCount; ++n) Register(fixture.root(), n);
    WindowFixture window;
    const registry::KeyCounts before = registry::CurrentKeyCounts();
    long churns = 0;
    for (int round = 0; round < 5; ++round) {
        std::atomic<bool> stop{false};
        std::thread churn([&] {
            const HKEY root = fixture.root();
            for (int i = 0; !stop; ++i) {
                const int n = (i * 7 + round) % kCount;
                RegDeleteTreeW(root, Extension(n).c_str());
                RegDeleteTreeW(root, ClassName((n + 3) % kCount).c_str());
                Register(root, n);
                Register(root, (n + 3) % kCount);
                ++churns;
            }
        });
        window.ChooseScan();
        stop = true;
        churn.join();
        const std::vector<std::wstring> rows = WindowFixture::ColumnTexts(window.FileList(), 0);
        EXPECT_EQ(window.StatusPanel(2), ui::text::FinishedText(static_cast<LONG>(rows.size())));
        for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
            const int n = std::stoi(rows[static_cast<std::size_t>(row)].substr(1));
            window.ClickRow(row);
            for (const std::string& difference :
                 reliability::CompareWithPane(ExpectedPane(n, true, true), reliability::ReadPane(window)))
                ADD_FAILURE() << "round " << round << ", row " << row << ": " << difference;
        }
    }
    ASSERT_TRUE(window.WaitForOpeners());  // the worker's keys are the program's too
    const registry::KeyCounts after = registry::CurrentKeyCounts();
    EXPECT_EQ(after.opens - before.opens, after.closes - before.closes);
    EXPECT_GT(churns, 0);
    std::printf("[ figures  ] five scans under %ld deletions and recreations of key pairs\n", churns);
}

}  // namespace
