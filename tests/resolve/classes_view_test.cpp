// The merged class view opens each path in the hive the registry itself opens
// it in, whatever the view keeps open between two paths, and leaves no key open.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resolve/classes_view.h"
#include "resolve/resolve_fixture.h"

namespace {

// Where the registry itself opens a path below each hive's Software\Classes
// key: the expected answer, asked of the platform.
struct PlatformAnswer {
    bool inUser = false;
    bool inMachine = false;
};

PlatformAnswer AskPlatform(const resolve::RegistryRoots& roots, const std::wstring& path) {
    PlatformAnswer answer;
    for (auto [root, found] :
         {std::pair{roots.currentUser.key, &answer.inUser}, std::pair{roots.localMachine.key, &answer.inMachine}}) {
        HKEY classes = nullptr;
        if (RegOpenKeyExW(root, L"Software\\Classes", 0, KEY_READ, &classes) != ERROR_SUCCESS) continue;
        HKEY key = nullptr;
        if (RegOpenKeyExW(classes, path.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
            *found = true;
            RegCloseKey(key);
        }
        RegCloseKey(classes);
    }
    return answer;
}

std::wstring DefaultOf(HKEY key) {
    wchar_t text[64] = {};
    DWORD size = sizeof text - sizeof(wchar_t);
    if (RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS)
        return {};
    return text;
}

class ClassesViewTest : public testing::Test {
protected:
    ClassesViewTest() {
        hives.UserClass(L"both\\deep", L"", L"user both deep");
        hives.MachineClass(L"both\\deep", L"", L"machine both deep");
        hives.UserClass(L"both", L"", L"user both");
        hives.MachineClass(L"both", L"", L"machine both");
        // The user has the first key, but not the path below it.
        hives.UserClass(L"userTop", L"", L"user top");
        hives.MachineClass(L"userTop\\below", L"", L"machine below");
        // The user has nothing of these.
        hives.MachineClass(L"machineOnly\\shell\\open\\command", L"", L"machine command");
        hives.MachineClass(L"machineOnly", L"", L"machine only");
    }
    ResolveFixture hives;
};

TEST_F(ClassesViewTest, EveryPathOpensWhereTheRegistryOpensIt) {
    const std::vector<std::wstring> paths{L"both",
                                          L"both\\deep",
                                          L"BOTH\\DEEP",
                                          L"userTop",
                                          L"userTop\\below",
                                          L"usertop\\BELOW",
                                          L"machineOnly",
                                          L"machineOnly\\shell\\open\\command",
                                          L"machineOnly\\missing",
                                          L"missing",
                                          L"missing\\below",
                                          L"both\\deep\\",
                                          L"\\both",
                                          L"both\\\\deep",
                                          L"machineOnly\\shell\\\\open",
                                          L"both\\deep\\missing"};
    const resolve::ClassesView view(hives.roots());
    // Twice each, in turn: what the view keeps from one path changes no later answer.
    for (int round = 0; round < 2; ++round) {
        for (const std::wstring& path : paths) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", path " << testing::PrintToString(path));
            const PlatformAnswer expected = AskPlatform(hives.roots(), path);
            const resolve::ClassKey merged = view.Open(path);
            EXPECT_EQ(static_cast<bool>(merged), expected.inUser || expected.inMachine);
            EXPECT_EQ(merged && merged.fromUser, expected.inUser);
            EXPECT_EQ(static_cast<bool>(view.OpenInUser(path)), expected.inUser);
            EXPECT_EQ(static_cast<bool>(view.OpenInMachine(path)), expected.inMachine);
            EXPECT_EQ(merged.fullPath, (expected.inUser ? view.UserPath(path) : view.MachinePath(path)));
        }
    }
}

TEST_F(ClassesViewTest, EachKeyOpenedIsTheCallersOwnAndTheRightOne) {
    const resolve::ClassesView view(hives.roots());
    {
        const resolve::ClassKey first = view.Open(L"machineOnly");
        ASSERT_TRUE(first);
        EXPECT_EQ(DefaultOf(first.key.get()), L"machine only");
    }
    // The first key closed by its caller: the same path and one below it still open and read.
    const resolve::ClassKey again = view.Open(L"machineOnly");
    const resolve::ClassKey below = view.Open(L"machineOnly\\shell\\open\\command");
    ASSERT_TRUE(again);
    ASSERT_TRUE(below);
    EXPECT_EQ(DefaultOf(again.key.get()), L"machine only");
    EXPECT_EQ(DefaultOf(below.key.get()), L"machine command");
    EXPECT_EQ(DefaultOf(view.Open(L"both").key.get()), L"user both");
    EXPECT_EQ(DefaultOf(view.Open(L"both\\deep").key.get()), L"user both deep");
    EXPECT_EQ(DefaultOf(view.Open(L"userTop\\below").key.get()), L"machine below");
}

// A walk over many more first keys than a resolution meets, as the handler
// list makes: every one is found, and every key opened on the way is closed
// with the view.
TEST_F(ClassesViewTest, ManyFirstKeysAreAllFoundAndNoKeyStaysOpen) {
    constexpr int kTypes = 150;
    for (int number = 0; number < kTypes; ++number)
        hives.MachineClass(L"type" + std::to_wstring(number) + L"\\DefaultIcon", L"", std::to_wstring(number));
    const resolve::KeyCounts before = resolve::CurrentKeyCounts();
    {
        const resolve::ClassesView view(hives.roots());
        for (int round = 0; round < 2; ++round) {
            for (int number = 0; number < kTypes; ++number) {
                const std::wstring type = L"type" + std::to_wstring(number);
                const resolve::ClassKey icon = view.Open(type + L"\\DefaultIcon");
                ASSERT_TRUE(icon) << testing::PrintToString(type);
                EXPECT_FALSE(icon.fromUser);
                EXPECT_EQ(DefaultOf(icon.key.get()), std::to_wstring(number));
                EXPECT_TRUE(view.Exists(type));
                EXPECT_FALSE(view.Exists(type + L"\\shell"));
            }
        }
    }
    const resolve::KeyCounts after = resolve::CurrentKeyCounts();
    EXPECT_EQ(after.opens - before.opens, after.closes - before.closes);
}

}  // namespace
