// How a scan ends on hostile roots: a long run of keys that are no extension
// keeps the window answering and closable, and a root that cannot be read
// says so instead of reporting success.
#include <windows.h>
#include <sddl.h>

#include <chrono>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "hostile/ping_watch.h"
#include "support/class_root_fixture.h"
#include "support/window_fixture.h"
#include "window/texts.h"

namespace {

// Enough for a skip of many looks on a fast machine too: the one extension's
// row goes in at the next paint, which can come a quarter of a second after
// it was found, and 10,000 keys were once skipped in 126 ms.
constexpr int kOtherKeys = 30000;

void CreatePlainKeys(HKEY root, int count) {
    for (int n = 0; n < count; ++n) {
        wchar_t name[32];
        swprintf(name, 32, L"zkey%06d", n);
        HKEY key = nullptr;
        RegCreateKeyExW(root, name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        RegCloseKey(key);
    }
}

class OtherKeysTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = new ClassRootFixture;
        root_->AddExtension(L".aaa", L"aaafile", L"AAA type");
        CreatePlainKeys(root_->root(), kOtherKeys);
    }
    static void TearDownTestSuite() {
        delete root_;
        root_ = nullptr;
    }
    static ClassRootFixture* root_;
};
ClassRootFixture* OtherKeysTest::root_ = nullptr;

// The enumeration order puts the one extension first: every later key is
// skipped, and only the scan's own looks at the messages can answer the user.
// A second thread pings the window meanwhile: pings answered between the
// first and the last look of the skip show the window answering through it.
TEST_F(OtherKeysTest, TheWindowKeepsAnsweringWhileTheScanSkipsThem) {
    WindowFixture window;
    int yieldsAfterTheExtension = 0;
    PingWatch pings(window.hwnd());
    long answersAtFirstLook = -1;
    long answersAtLastLook = -1;
    window.window().SetScanYieldHook([&] {
        if (WindowFixture::RowCount(window.FileList()) != 1) return;
        ++yieldsAfterTheExtension;
        if (answersAtFirstLook < 0) answersAtFirstLook = pings.Answers();
        answersAtLastLook = pings.Answers();
    });
    const auto started = std::chrono::steady_clock::now();
    window.ChooseScan();
    const double scanMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    const double longestMs = pings.Stop();
    EXPECT_EQ(window.StatusPanel(2), ui::text::FinishedText(1));
    // Several looks, not one at the end, each answering the ping waiting for it.
    EXPECT_GE(yieldsAfterTheExtension, 3);
    EXPECT_GE(answersAtLastLook - answersAtFirstLook, 2) << "the pings waited for the skip to end";
    std::printf(
        "[ figures  ] %d other keys skipped in %.0f ms; %d looks at the messages; longest unanswered %.1f ms "
        "(%ld answers, %ld during the skip)\n",
        kOtherKeys, scanMs, yieldsAfterTheExtension, longestMs, pings.Answers(),
        answersAtLastLook - answersAtFirstLook);
}

double ScanMs(WindowFixture& window) {
    const auto started = std::chrono::steady_clock::now();
    window.ChooseScan();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

// Closed once the one extension is in, the window goes at the scan's next
// look at the messages, long before the scan would reach the last key: the
// look that posts the close is the last one, where a whole skip takes many.
TEST_F(OtherKeysTest, ACloseWhileTheScanSkipsThemEndsTheScanThere) {
    double skipMs = 0;
    int looksOfAWholeSkip = 0;
    {
        WindowFixture window;
        window.window().SetScanYieldHook([&] {
            if (WindowFixture::RowCount(window.FileList()) == 1) ++looksOfAWholeSkip;
        });
        skipMs = ScanMs(window);
    }
    WindowFixture window;
    bool closed = false;
    int looksAfterTheClose = 0;
    bool closeWaitingAtTheLook = false;
    std::chrono::steady_clock::time_point closedAt;
    window.window().SetScanYieldHook([&] {
        if (closed) {
            ++looksAfterTheClose;
            // Whether the close was still waiting in the queue at that look.
            if (looksAfterTheClose == 1)
                closeWaitingAtTheLook = (HIWORD(GetQueueStatus(QS_POSTMESSAGE)) & QS_POSTMESSAGE) != 0;
        } else if (WindowFixture::RowCount(window.FileList()) == 1) {
            PostMessageW(window.hwnd(), WM_CLOSE, 0, 0);
            closed = true;
            closedAt = std::chrono::steady_clock::now();
        }
    });
    window.ChooseScan();
    const double closingMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - closedAt).count();
    ASSERT_TRUE(closed);
    EXPECT_EQ(window.hwnd(), nullptr);
    EXPECT_GE(looksOfAWholeSkip, 3);
    EXPECT_EQ(looksAfterTheClose, 0) << "the scan went on over the keys after the close"
                                     << (closeWaitingAtTheLook ? ", which was waiting in the queue"
                                                               : ", which the queue no longer held");
    std::printf("[ figures  ] closed %.1f ms after the close was posted; the whole skip takes %.0f ms and %d looks\n",
                closingMs, skipMs, looksOfAWholeSkip);
}

void SetAccess(HKEY root, const wchar_t* sddl) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr));
    const LONG status = RegSetKeySecurity(root, DACL_SECURITY_INFORMATION, descriptor);
    LocalFree(descriptor);
    ASSERT_EQ(status, ERROR_SUCCESS);
}

// HKEY_CLASSES_ROOT as a user sees it whose account may not list its keys:
// the handle to it carries every right but that one.
class LockedRoot {
public:
    explicit LockedRoot(ClassRootFixture& fixture) : fixture_(fixture) {
        SetAccess(fixture.root(), L"D:(D;;0x8;;;WD)(A;;KA;;;WD)");  // no KEY_ENUMERATE_SUB_KEYS
        RegOpenKeyExW(HKEY_CURRENT_USER, fixture.rootPath().c_str(), 0, MAXIMUM_ALLOWED, &locked_);
        RegOverridePredefKey(HKEY_CLASSES_ROOT, locked_);
    }
    ~LockedRoot() {
        RegOverridePredefKey(HKEY_CLASSES_ROOT, fixture_.root());
        RegCloseKey(locked_);
        SetAccess(fixture_.root(), L"D:(A;;KA;;;WD)");
    }
    HKEY handle() const { return locked_; }

private:
    ClassRootFixture& fixture_;
    HKEY locked_ = nullptr;
};

TEST(UnreadableRoot, ADeniedRootIsReportedAsDeniedNotAsAnEmptyMachine) {
    ClassRootFixture fixture;
    fixture.AddExtension(L".txt", L"txtfile", L"Text");
    const LockedRoot locked(fixture);
    wchar_t name[64];
    DWORD length = 64;
    // The platform itself refuses to list the root; what the scan meets is real.
    ASSERT_EQ(RegEnumKeyExW(HKEY_CLASSES_ROOT, 0, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_ACCESS_DENIED);
    WindowFixture window;
    window.ChooseScan();
    EXPECT_EQ(window.StatusPanel(2), L"扫描未完成！读取注册表失败（拒绝访问），此前共扫描到： 0 个文件类型注册 ！");
    EXPECT_EQ(window.StatusPanel(2), ui::text::StoppedText(0, L"拒绝访问"));
    EXPECT_TRUE(window.ScanCommandEnabled());
}

TEST(UnreadableRoot, ARootDeletedDuringTheScanStopsItWithTheCountSoFar) {
    ClassRootFixture fixture;
    for (const wchar_t* extension : {L".a1", L".a2", L".a3"}) fixture.AddExtension(extension, L"afile", L"A type");
    WindowFixture window;
    int yields = 0;
    // The first yield comes before any extension, the second after the first.
    window.window().SetScanYieldHook([&] {
        if (++yields == 2) RegDeleteTreeW(HKEY_CURRENT_USER, fixture.rootPath().c_str());
    });
    window.ChooseScan();
    EXPECT_EQ(window.StatusPanel(2), ui::text::StoppedText(1, L"注册表项已被删除"));
    EXPECT_EQ(window.StatusPanel(2),
              L"扫描未完成！读取注册表失败（注册表项已被删除），此前共扫描到： 1 个文件类型注册 ！");
}

}  // namespace
