// One click on a hostile registration: a class name of many megabytes and
// a shell key of thousands of subkeys. The click reads a bounded part of
// each, says what it left out, and leaves the window answering.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "details/registration.h"
#include "hostile/ping_watch.h"
#include "registry/bounded_value.h"
#include "support/class_root_fixture.h"
#include "support/pane_reader.h"
#include "support/window_fixture.h"
#include "window/texts.h"

namespace {

constexpr std::size_t kGiantUnits = 8 * 1024 * 1024;  // 16 MB stored
constexpr int kShellSubkeys = 5000;

// The longest the window left a ping unanswered during one click on a row.
double LongestWaitDuringClick(WindowFixture& window, int row) {
    PingWatch pings(window.hwnd());
    // The pings run before the click and go on after it.
    pings.WaitForAnswers(1);
    window.ClickRow(row);
    pings.WaitForAnswers(pings.Answers() + 1);
    return pings.Stop();
}

TEST(GiantValue, AClassNameOfSixteenMegabytesIsShownCutWithANote) {
    ClassRootFixture root;
    const std::wstring giant(kGiantUnits, L'g');
    root.SetDefault(L".giant", giant);
    root.AddExtension(L".plain", L"plainfile", L"Plain type");
    WindowFixture window;
    window.ChooseScan();
    ASSERT_EQ(WindowFixture::Cell(window.FileList(), 0, 0), L"giant");

    const double longestMs = LongestWaitDuringClick(window, 0);
    const Pane pane = ReadShownPane(window);
    const DWORD stored = static_cast<DWORD>((kGiantUnits + 1) * sizeof(wchar_t));
    EXPECT_EQ(pane.classKey,
              std::wstring(registry::kShownValueLimit / sizeof(wchar_t), L'g') + registry::CutNote(stored));
    EXPECT_EQ(pane.extension, L".giant");
    std::printf("[ figures  ] a class name of %lu MB: longest unanswered during the click %.1f ms\n",
                static_cast<unsigned long>(stored / (1024 * 1024)), longestMs);

    // The next row still shows whole.
    window.ClickRow(1);
    EXPECT_EQ(ReadShownPane(window).classKey, L"plainfile");
}

TEST(HugeShellKey, ListsTheFirstVerbsAndSaysHowManyMoreThereAre) {
    ClassRootFixture root;
    root.AddExtension(L".many", L"manyfile", L"Many type");
    HKEY shell = nullptr;
    RegCreateKeyExW(root.root(), L"manyfile\\shell", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &shell, nullptr);
    for (int n = 0; n < kShellSubkeys; ++n) {
        HKEY verb = nullptr;
        RegCreateKeyExW(shell, (L"verb" + std::to_wstring(100000 + n)).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &verb, nullptr);
        RegCloseKey(verb);
    }
    RegCloseKey(shell);
    WindowFixture window;
    window.ChooseScan();

    const double longestMs = LongestWaitDuringClick(window, 0);
    const Pane pane = ReadShownPane(window);
    ASSERT_EQ(pane.verbs.size(), details::kMostVerbs + 1);
    EXPECT_EQ(pane.verbs.front(), (Verb{L"verb100000", L""}));
    EXPECT_EQ(pane.verbs.back(),
              (Verb{ui::text::kMoreVerbsCaption, ui::text::MoreVerbsText(kShellSubkeys - details::kMostVerbs)}));
    std::printf("[ figures  ] a shell key of %d subkeys: longest unanswered during the click %.1f ms\n", kShellSubkeys,
                longestMs);
}

}  // namespace
