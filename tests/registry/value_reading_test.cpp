// Reading registry values as text: every value the registry can hold ends as
// a text or as the empty text, under the Chinese and the Western code page.
#include <windows.h>

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "registry/class_registry.h"
#include "registry/value_reader.h"
#include "support/class_root_fixture.h"

namespace {

using registry::TrimAtNull;
using namespace std::string_literals;

struct ValueCase {
    const char* name;
    DWORD type;
    std::wstring units;         // stored exactly, as UTF-16 units
    bool store = true;          // false: the value does not exist
    std::wstring expectedText;  // what GetValueText makes of the value
    bool expectValue;           // whether QueryValueEx gives a text
};

class ValueReadingTest : public testing::TestWithParam<ValueCase> {
protected:
    ClassRootFixture root;
};

TEST_P(ValueReadingTest, EndsAsTheExpectedText) {
    const ValueCase& c = GetParam();
    root.CreateKey(L".case");
    if (c.store) root.SetWide(L".case", L"content type", c.type, c.units);

    registry::Key key;
    ASSERT_EQ(registry::OpenClassKey(L".case", key), ERROR_SUCCESS);
    const registry::RegValue value = registry::QueryValueEx(key.get(), L"content type"s);
    EXPECT_EQ(value.has_value(), c.expectValue);
    EXPECT_EQ(registry::GetValueText(value), c.expectedText);
}

const std::wstring kLong(40000, L'x');
// Either side of the 512 units a first read takes.
const std::wstring kFillsFirstRead(511, L'y');
const std::wstring kOnePastFirstRead(512, L'z');

INSTANTIATE_TEST_SUITE_P(
    Values, ValueReadingTest,
    testing::Values(
        ValueCase{"Missing", REG_SZ, L"", false, L"", false},
        ValueCase{"ThreeLetters", REG_SZ, L"abc\0"s, true, L"abc", true},
        ValueCase{"Empty", REG_SZ, L"\0"s, true, L"", true},
        ValueCase{"EmptyWithoutTerminator", REG_SZ, L"", true, L"", true},
        ValueCase{"ExpandStringUnexpanded", REG_EXPAND_SZ, L"%SystemRoot%\\notepad.exe\0"s, true,
                  L"%SystemRoot%\\notepad.exe", true},
        ValueCase{"NulInside", REG_SZ, L"ab\0cd\0"s, true, L"ab", true},
        ValueCase{"StartsWithNul", REG_SZ, L"\0abc\0"s, true, L"", true},
        ValueCase{"WithoutTerminator", REG_SZ, L"abc", true, L"abc", true},
        ValueCase{"LongWithNulBeyond32767", REG_SZ, kLong + L"\0tail\0"s, true, kLong, true},
        ValueCase{"FillsTheFirstRead", REG_SZ, kFillsFirstRead + L"\0"s, true, kFillsFirstRead, true},
        ValueCase{"FillsTheFirstReadUnterminated", REG_SZ, kOnePastFirstRead, true, kOnePastFirstRead, true},
        ValueCase{"OneUnitPastTheFirstRead", REG_EXPAND_SZ, kOnePastFirstRead + L"\0"s, true, kOnePastFirstRead, true},
        ValueCase{"NulPastTheFirstRead", REG_SZ, kOnePastFirstRead + L"\0tail\0"s, true, kOnePastFirstRead, true},
        ValueCase{"BinaryPastTheFirstRead", REG_BINARY, kOnePastFirstRead, true, L"", false},
        ValueCase{"Dword", REG_DWORD, L"\x0001\x0000"s, true, L"", false},
        ValueCase{"None", REG_NONE, L"abc\0"s, true, L"", false},
        ValueCase{"Binary", REG_BINARY, L"abc\0"s, true, L"", false},
        ValueCase{"MultiString", REG_MULTI_SZ, L"a\0b\0\0"s, true, L"", false},
        ValueCase{"Qword", REG_QWORD, L"\x0001\x0000\x0000\x0000"s, true, L"", false},
        ValueCase{"ResourceRequirements", REG_RESOURCE_REQUIREMENTS_LIST, L"abc\0"s, true, L"", false}),
    [](const testing::TestParamInfo<ValueCase>& param) { return param.param.name; });

TEST(ValueReading, TextsComeBackWholeWhateverTheCodePageHolds) {
    ClassRootFixture root;
    // Chinese fits 936 alone, é fits both, the Arabic letter neither.
    root.SetDefault(L".txt", L"文本文档 é \u0634");
    registry::Key key;
    ASSERT_EQ(registry::OpenClassKey(L".txt", key), ERROR_SUCCESS);
    EXPECT_EQ(registry::ReadValueText(key.get()), L"文本文档 é \u0634");
}

TEST(ValueReading, DefaultValueIsReadWithoutAName) {
    ClassRootFixture root;
    root.SetDefault(L".txt", L"txtfile");
    root.SetString(L".txt", L"content type", L"text/plain");
    registry::Key key;
    ASSERT_EQ(registry::OpenClassKey(L".txt", key), ERROR_SUCCESS);
    EXPECT_EQ(registry::ReadValueText(key.get()), L"txtfile");
    EXPECT_EQ(registry::ReadValueText(key.get(), L"content type"s), L"text/plain");
    EXPECT_EQ(registry::ReadValueText(key.get(), L"missing"s), L"");
}

TEST(ValueReading, TextValueKeepsItsTerminatorUntilTrimmed) {
    ClassRootFixture root;
    root.SetDefault(L".txt", L"abc");
    registry::Key key;
    ASSERT_EQ(registry::OpenClassKey(L".txt", key), ERROR_SUCCESS);
    const registry::RegValue value = registry::QueryValueEx(key.get(), std::nullopt);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->substr(0, 4), L"abc\0"s);
}

TEST(ValueReading, NonTextAndMissingValuesGiveNoValue) {
    ClassRootFixture root;
    const DWORD number = 7;
    root.SetRaw(L".num", L"n", REG_DWORD, &number, sizeof number);
    registry::Key key;
    ASSERT_EQ(registry::OpenClassKey(L".num", key), ERROR_SUCCESS);
    EXPECT_FALSE(registry::QueryValueEx(key.get(), L"n"s).has_value());
    EXPECT_EQ(registry::ReadValueText(key.get(), L"n"s), L"");
    EXPECT_FALSE(registry::QueryValueEx(key.get(), L"absent"s).has_value());
}

TEST(TrimAtNull, CutsAtTheRealFirstNulAtAnyLength) {
    EXPECT_EQ(TrimAtNull(L""), L"");
    EXPECT_EQ(TrimAtNull(L"abc"), L"abc");
    EXPECT_EQ(TrimAtNull(L"ab\0c"s), L"ab");
    EXPECT_EQ(TrimAtNull(L"\0abc"s), L"");
    // A first NUL beyond position 32767, after a call that cut at position 3.
    EXPECT_EQ(TrimAtNull(L"ab\0"s), L"ab");
    const std::wstring longText = std::wstring(40000, L'y') + L"\0z"s;
    EXPECT_EQ(TrimAtNull(longText).size(), 40000u);
    EXPECT_EQ(TrimAtNull(std::wstring(70000, L'y')).size(), 70000u);
}

}  // namespace
