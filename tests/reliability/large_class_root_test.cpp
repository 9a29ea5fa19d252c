// A class root of 50,000 subkeys, half of them extensions, scans to the end.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "registry/key.h"
#include "reliability/pane_reading.h"
#include "scan/extension_scan.h"
#include "win32/controls.h"
#include "window/texts.h"
#include "support/class_root_fixture.h"
#include "support/window_fixture.h"

namespace {

constexpr int kExtensions = 25000;

std::wstring Number(int n) {
    std::wstring digits = std::to_wstring(n);
    return std::wstring(5 - digits.size(), L'0') + digits;
}

void SetDefault(HKEY root, const std::wstring& path, const std::wstring& value) {
    HKEY key = nullptr;
    RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(LargeClassRoot, FiftyThousandSubkeysScanToTheEnd) {
    ClassRootFixture fixture;
    auto started = std::chrono::steady_clock::now();
    for (int n = 0; n < kExtensions; ++n) {
        SetDefault(fixture.root(), L".x" + Number(n), L"xfile" + Number(n));
        SetDefault(fixture.root(), L"xfile" + Number(n), L"X type " + Number(n));
    }
    const double built = SecondsSince(started);

    // Minimised: painting a row on the virtual display costs several times
    // what the scan itself does, and the scan is what this is about.
    WindowFixture window;
    ShowWindow(window.hwnd(), SW_MINIMIZE);
    WindowFixture::Pump();
    started = std::chrono::steady_clock::now();
    window.ChooseScan();
    const double scanned = SecondsSince(started);

    const HWND list = window.FileList();
    ASSERT_EQ(WindowFixture::RowCount(list), kExtensions);
    EXPECT_EQ(window.StatusPanel(2), ui::text::FinishedText(kExtensions));
    EXPECT_EQ(window.Text(control_id::kFileFrame), ui::text::FileFrameTotalText(kExtensions));
    EXPECT_EQ(window.Progress(), 0);
    // One icon for them all, stored once, under every row's key.
    EXPECT_EQ(window.window().smallImages().Count(), 1);
    EXPECT_EQ(window.window().largeImages().Count(), 1);
    for (int row : {0, 1, 12345, kExtensions - 1}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(WindowFixture::Cell(list, row, 0), L"x" + Number(row));
        EXPECT_EQ(WindowFixture::Cell(list, row, 1), L"X type " + Number(row));
        const std::wstring key = L"#x" + Number(row) + L"#";
        EXPECT_EQ(win32::ListView(list).RowImage(row), window.window().smallImages().IndexOf(key));
        EXPECT_TRUE(window.window().largeImages().IndexOf(key));
    }
    ShowWindow(window.hwnd(), SW_RESTORE);
    WindowFixture::Pump();
    const registry::KeyCounts before = registry::ThreadKeyCounts();
    window.ClickRow(kExtensions - 1);
    EXPECT_EQ(window.Text(control_id::kExtensionText), L".x" + Number(kExtensions - 1));
    EXPECT_EQ(window.Text(control_id::kClassText), L"xfile" + Number(kExtensions - 1));
    const registry::KeyCounts after = registry::ThreadKeyCounts();
    EXPECT_EQ(after.opens - before.opens, after.closes - before.closes);
    std::printf(
        "[ figures  ] code page %u: 50,000 subkeys built in %.1f s; %d extensions scanned in %.1f s "
        "(%.2f ms each, window minimised)\n",
        GetACP(), built, kExtensions, scanned, scanned * 1000 / kExtensions);
}

}  // namespace
