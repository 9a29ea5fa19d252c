// Enumerating and opening class keys by their real names, within the
// design's limits counted in the ANSI code page.
#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "registry/class_registry.h"
#include "registry/value_reader.h"
#include "support/class_root_fixture.h"
#include "support/locale.h"

namespace {

using test_locale::AnsiIsChinese;

std::wstring Cjk(std::size_t count) { return std::wstring(count, L'文'); }

TEST(Enumeration, NamesComeBackInOrderAndEndWithNothing) {
    ClassRootFixture root;
    root.CreateKey(L".abc");
    root.CreateKey(L"abcfile");
    std::vector<std::wstring> names;
    DWORD index = 0;
    while (const auto name = registry::EnumSubkeyName(HKEY_CLASSES_ROOT, index)) {
        names.push_back(*name);
        ++index;
    }
    EXPECT_EQ(names, (std::vector<std::wstring>{L".abc", L"abcfile"}));
    EXPECT_EQ(index, 2u);
}

struct NameCase {
    const char* name;
    std::wstring keyName;
    bool fitsUnder936;
    bool fitsUnder1252;
};

class NameFitTest : public testing::TestWithParam<NameCase> {};

// A name fits when it needs at most 259 bytes in the code page, plus its NUL.
TEST_P(NameFitTest, ANameComesBackOnlyWhenItsBytesFit) {
    const NameCase& c = GetParam();
    ClassRootFixture root;
    root.CreateKey(c.keyName);
    const auto name = registry::EnumSubkeyName(HKEY_CLASSES_ROOT, 0);
    const bool fits = AnsiIsChinese() ? c.fitsUnder936 : c.fitsUnder1252;
    if (fits) {
        ASSERT_TRUE(name.has_value());
        EXPECT_EQ(*name, c.keyName);
    } else {
        EXPECT_FALSE(name.has_value());
    }
}

INSTANTIATE_TEST_SUITE_P(Names, NameFitTest,
                         testing::Values(NameCase{"Ascii255", L"." + std::wstring(254, L'a'), true, true},
                                         NameCase{"Cjk129", L"." + Cjk(129), true, true},   // 259 bytes under 936
                                         NameCase{"Cjk130", L"." + Cjk(130), false, true},  // 261 bytes under 936
                                         NameCase{"LoneFullStop", L".", true, true},
                                         // Hangul: one substitute byte each in both code pages.
                                         NameCase{"Hangul255", L"." + std::wstring(254, L'\uD55C'), true, true},
                                         NameCase{"Eszett", L".z\u00DFz", true, true}),
                         [](const testing::TestParamInfo<NameCase>& param) { return param.param.name; });

TEST(Enumeration, AClassStringThatDoesNotFitEndsTheEnumeration) {
    ClassRootFixture root;
    HKEY key = nullptr;
    const std::wstring longClass(300, L'c');
    ASSERT_EQ(RegCreateKeyExW(root.root(), L".cls", 0, const_cast<wchar_t*>(longClass.c_str()), 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_FALSE(registry::EnumSubkeyName(HKEY_CLASSES_ROOT, 0).has_value());
}

// Names that differ only where the code page substitutes a character open
// their own keys, and a path the platform would cut opens nothing.
TEST(OpenClassKey, OpensTheKeyNamedAndNoOther) {
    using namespace std::string_literals;
    ClassRootFixture root;
    root.SetDefault(L".z\u00DFz", L"notepad");
    root.SetDefault(L".z?z", L"evil");
    root.SetDefault(L".\uD55C\uAD6D", L"hangul");
    root.SetDefault(L".cut", L"another key");
    for (const auto& [path, data] :
         {std::pair{L".z\u00DFz", L"notepad"}, std::pair{L".z?z", L"evil"}, std::pair{L".\uD55C\uAD6D", L"hangul"}}) {
        registry::Key key;
        ASSERT_EQ(registry::OpenClassKey(path, key), ERROR_SUCCESS);
        EXPECT_EQ(registry::ReadValueText(key.get()), data);
    }
    registry::Key key;
    EXPECT_EQ(registry::OpenClassKey(L".cut\0hidden"s, key), ERROR_INVALID_NAME);
    EXPECT_FALSE(key);
}

// A key whose path is exactly as long as the registry's counted string
// takes (32,766 units), and a longer path that begins with it: cut to that
// length it would name the deep key.
TEST(OpenClassKey, APathLongerThanTheRegistryTakesOpensNothing) {
    ClassRootFixture root;
    constexpr std::size_t kLongest = 0xFFFC / sizeof(wchar_t);
    std::wstring path;
    HKEY parent = root.root();
    std::vector<HKEY> opened;
    while (path.size() < kLongest) {
        const std::size_t room = kLongest - path.size() - (path.empty() ? 0 : 1);
        // Never leave room for less than a one-letter last name.
        const std::size_t length = room > 250 && room < 252 ? 200 : std::min<std::size_t>(room, 250);
        const std::wstring name(length, static_cast<wchar_t>(L'a' + opened.size() % 26));
        HKEY child = nullptr;
        ASSERT_EQ(RegCreateKeyExW(parent, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr),
                  ERROR_SUCCESS);
        opened.push_back(child);
        parent = child;
        path += (path.empty() ? L"" : L"\\") + name;
    }
    ASSERT_EQ(path.size(), kLongest);
    RegSetValueExW(parent, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(L"deep"), 10);
    for (HKEY key : opened) RegCloseKey(key);
    {
        registry::Key key;
        ASSERT_EQ(registry::OpenClassKey(path, key), ERROR_SUCCESS);
        EXPECT_EQ(registry::ReadValueText(key.get()), L"deep");
    }
    registry::Key key;
    EXPECT_EQ(registry::OpenClassKey(path + L"\\shell", key), ERROR_INVALID_NAME);
    EXPECT_FALSE(key);
}

TEST(OpenClassKey, OpensForReadingAndClosesOnce) {
    ClassRootFixture root;
    root.CreateKey(L".abc\\shell");
    const registry::KeyCounts before = registry::CurrentKeyCounts();
    {
        registry::Key key;
        EXPECT_EQ(registry::OpenClassKey(L".abc\\shell", key), ERROR_SUCCESS);
        EXPECT_TRUE(key);
        // Read access only: writing through the key is refused.
        EXPECT_NE(RegSetValueExW(key.get(), L"x", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"x"), 4), ERROR_SUCCESS);
        registry::Key missing;
        EXPECT_NE(registry::OpenClassKey(L".nothere", missing), ERROR_SUCCESS);
        EXPECT_FALSE(missing);
    }
    const registry::KeyCounts after = registry::CurrentKeyCounts();
    EXPECT_EQ(after.opens - before.opens, 1);
    EXPECT_EQ(after.closes - before.closes, 1);
}

}  // namespace
