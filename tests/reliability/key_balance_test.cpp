// Every key the details open is closed again, also where opens fail: keys
// that are missing, keys that deny reading, paths longer than the registry
// takes. The counts of opens are those the rules give, and the process
// holds no more handles afterwards than before.
#include <windows.h>

#include <cctype>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "registry/key.h"
#include "reliability/hostile_registry.h"
#include "reliability/registration_model.h"
#include "support/class_root_fixture.h"
#include "support/resource_counts.h"
#include "support/window_fixture.h"

namespace {

using hostile::Key;
using hostile::Utf16Bytes;
using hostile::Value;

Value Text(const std::wstring& text) { return Value{L"", REG_SZ, Utf16Bytes(text)}; }

// .k names the class kfile, which has an icon and the verbs edit and open.
void FullRegistration(Key& root, const std::wstring& className = L"kfile") {
    Key& extension = root.AddChild(L".k");
    extension.SetValue(Text(className));
    extension.SetValue(Value{L"content type", REG_SZ, Utf16Bytes(L"text/k")});
    Key& type = root.AddChild(className);
    type.SetValue(Text(L"K file"));
    type.AddChild(L"DefaultIcon").SetValue(Text(L"k.dll,1"));
    Key& shell = type.AddChild(L"shell");
    shell.SetValue(Text(L"open"));
    for (const wchar_t* verb : {L"edit", L"open"}) {
        Key& verbKey = shell.AddChild(verb);
        verbKey.SetValue(Text(std::wstring(L"&") + verb));
        verbKey.AddChild(L"command").SetValue(Text(std::wstring(L"k.exe /") + verb));
    }
}

Key& ClassKey(Key& root) { return *root.FindChild(L"kfile"); }
Key& Verb(Key& root, const wchar_t* verb) { return *ClassKey(root).FindChild(L"shell")->FindChild(verb); }

struct BalanceCase {
    const char* what;
    std::function<void(Key&)> build;
    long opens;  // what the rules open to show .k
};

class KeyBalanceTest : public testing::TestWithParam<BalanceCase> {};

TEST_P(KeyBalanceTest, EveryKeyOpenedIsClosedAndNoHandleIsLeft) {
    const BalanceCase& c = GetParam();
    ClassRootFixture fixture;
    hostile::Registry registry;
    c.build(registry.root);
    hostile::WrittenRegistry written(fixture, registry);
    const model::RegistrationModel model(registry.root, GetACP());
    ASSERT_EQ(model.PaneFor(L"k").opens, c.opens) << "the model disagrees with the table";

    WindowFixture window;
    window.ChooseScan();
    const int row = 0;
    ASSERT_EQ(WindowFixture::Cell(window.FileList(), row, 0), L"k");
    window.ClickRow(row);  // the first details fill the caches the platform keeps
    const ResourceCounts handlesBefore = MeasureResources();
    const registry::KeyCounts before = registry::ThreadKeyCounts();
    for (int click = 0; click < 3; ++click) window.ClickRow(row);
    const registry::KeyCounts after = registry::ThreadKeyCounts();
    EXPECT_EQ(after.opens - before.opens, 3 * c.opens);
    EXPECT_EQ(after.closes - before.closes, 3 * c.opens);
    EXPECT_EQ(MeasureResources().kernelHandles, handlesBefore.kernelHandles);
}

const BalanceCase kCases[] = {
    {"everything opens", [](Key& root) { FullRegistration(root); }, 7},
    {"the extension key denies reading",
     [](Key& root) {
         FullRegistration(root);
         root.FindChild(L".k")->locked = true;
     },
     0},
    {"the extension key denies reading, its own registration does not",
     [](Key& root) {
         FullRegistration(root);
         Key& extension = *root.FindChild(L".k");
         extension.locked = true;
         extension.AddChild(L"DefaultIcon").SetValue(Text(L"own.dll,2"));
         extension.AddChild(L"shell").AddChild(L"play");
     },
     3},
    {"the class key is missing", [](Key& root) { root.AddChild(L".k").SetValue(Text(L"kfile")); }, 1},
    {"the class key denies reading",
     [](Key& root) {
         FullRegistration(root);
         ClassKey(root).locked = true;
     },
     7},
    {"DefaultIcon denies reading",
     [](Key& root) {
         FullRegistration(root);
         ClassKey(root).FindChild(L"DefaultIcon")->locked = true;
     },
     6},
    {"shell denies reading",
     [](Key& root) {
         FullRegistration(root);
         ClassKey(root).FindChild(L"shell")->locked = true;
     },
     2},
    {"a verb key denies reading",
     [](Key& root) {
         FullRegistration(root);
         Verb(root, L"edit").locked = true;
     },
     6},
    {"a command key denies reading",
     [](Key& root) {
         FullRegistration(root);
         Verb(root, L"open").FindChild(L"command")->locked = true;
     },
     6},
    {"a verb without command",
     [](Key& root) {
         FullRegistration(root);
         Verb(root, L"edit").children.clear();
     },
     6},
    {"a verb whose name does not fit the enumeration ends the listing",
     [](Key& root) {
         FullRegistration(root);
         // Sorted after edit and before open; over 259 bytes in both code pages.
         ClassKey(root).FindChild(L"shell")->AddChild(L"f" + std::wstring(254, L'x')).keyClass =
             std::wstring(300, L'c');
     },
     5},
    {"a class name of 250 characters opens whole", [](Key& root) { FullRegistration(root, std::wstring(250, L'c')); },
     7},
    {"a class name longer than a registry path can be opens nothing below it",
     [](Key& root) { root.AddChild(L".k").SetValue(Text(std::wstring(33000, L'c'))); }, 1},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, KeyBalanceTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<BalanceCase>& testCase) {
                             std::string name;
                             for (const char* c = testCase.param.what; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// Every part of the program opens its keys through the one owner: the scan
// (which reads each icon's source before the shell is asked), the worker
// that fills what opens each type, a click's details; and at the end, a
// 解析 window opened and closed among them, every key opened is closed.
TEST(KeyBalance, EveryPartOfTheProgramClosesEveryKeyItOpens) {
    ClassRootFixture fixture;
    hostile::Registry registry;
    FullRegistration(registry.root);
    hostile::WrittenRegistry written(fixture, registry);
    WindowFixture window;
    const registry::KeyCounts wholeBefore = registry::CurrentKeyCounts();
    const registry::KeyCounts threadBefore = registry::ThreadKeyCounts();

    window.ChooseScan();
    const registry::KeyCounts afterScan = registry::ThreadKeyCounts();
    EXPECT_GT(afterScan.opens - threadBefore.opens, 0) << "the scan opened no key of its own";
    EXPECT_EQ(afterScan.opens - threadBefore.opens, afterScan.closes - threadBefore.closes);

    window.ClickRow(0);
    const registry::KeyCounts afterClick = registry::ThreadKeyCounts();
    EXPECT_EQ(afterClick.opens - afterScan.opens, 7);  // as the first case of the table above

    window.DoubleClickRow(0);
    const ui::ExplainWindow* explain = window.window().explainWindows().Find(L".k");
    ASSERT_NE(explain, nullptr);
    SendMessageW(explain->hwnd(), WM_CLOSE, 0, 0);
    const registry::KeyCounts afterExplain = registry::ThreadKeyCounts();

    ASSERT_TRUE(window.WaitForOpeners());
    const registry::KeyCounts wholeAfter = registry::CurrentKeyCounts();
    const long threadOpens = afterExplain.opens - threadBefore.opens;
    EXPECT_GT(wholeAfter.opens - wholeBefore.opens, threadOpens) << "the worker opened no key through the owner";
    EXPECT_EQ(wholeAfter.opens - wholeBefore.opens, wholeAfter.closes - wholeBefore.closes);
}

}  // namespace
