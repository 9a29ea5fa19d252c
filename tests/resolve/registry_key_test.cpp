// The engine's value reads give every value's type, size and bytes exactly,
// on either side of the size a first read takes and past the size cap.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resolve/registry_key.h"
#include "resolve/resolve_fixture.h"

namespace {

struct StoredValue {
    const char* name;
    DWORD type;
    std::size_t bytes;  // filled with a pattern that has no NUL
};

class EngineValueTest : public testing::TestWithParam<StoredValue> {};

std::vector<BYTE> Pattern(std::size_t bytes) {
    std::vector<BYTE> data(bytes);
    for (std::size_t index = 0; index < bytes; ++index) data[index] = static_cast<BYTE>('a' + index % 26);
    return data;
}

TEST_P(EngineValueTest, TypeSizeAndBytesAreThoseStored) {
    const StoredValue& c = GetParam();
    ResolveFixture hives;
    const std::vector<BYTE> data = Pattern(c.bytes);
    hives.MachineRaw(L"valued", L"v", c.type, data.data(), static_cast<DWORD>(data.size()));
    hives.MachineRaw(L"valued", L"", c.type, data.data(), static_cast<DWORD>(data.size()));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(hives.roots().localMachine.key, L"Software\\Classes\\valued", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    for (const wchar_t* name : {L"v", L""}) {
        SCOPED_TRACE(name[0] ? "named value" : "default value");
        // The size the registry reports, asked with no buffer: Wine counts a
        // terminator it would add to a long text stored without one.
        DWORD reported = 0;
        ASSERT_EQ(RegQueryValueExW(key, name[0] ? name : nullptr, nullptr, nullptr, nullptr, &reported), ERROR_SUCCESS);
        ASSERT_GE(reported, c.bytes);
        std::vector<BYTE> expected = data;
        expected.resize(std::min<std::size_t>(reported, resolve::kValueSizeCap), 0);
        const resolve::RegistryValue value = resolve::ReadValue(key, name);
        EXPECT_TRUE(value.exists);
        EXPECT_EQ(value.type, c.type);
        EXPECT_EQ(value.fullSize, reported);
        EXPECT_EQ(value.cut, reported > resolve::kValueSizeCap);
        EXPECT_EQ(value.bytes, expected);
    }
    EXPECT_FALSE(resolve::ReadValue(key, L"missing").exists);
    RegCloseKey(key);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, EngineValueTest,
    testing::Values(StoredValue{"Empty", REG_NONE, 0}, StoredValue{"Dword", REG_DWORD, 4},
                    StoredValue{"ShortText", REG_SZ, 40}, StoredValue{"OddBinaryJustShort", REG_BINARY, 1023},
                    StoredValue{"TextFillingAKilobyte", REG_SZ, 1024}, StoredValue{"OneBytePast", REG_BINARY, 1025},
                    StoredValue{"TextOneUnitPast", REG_EXPAND_SZ, 1026}, StoredValue{"PastTheCap", REG_BINARY, 70000}),
    [](const testing::TestParamInfo<StoredValue>& param) { return param.param.name; });

}  // namespace
