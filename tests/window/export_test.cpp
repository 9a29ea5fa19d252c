// 菜单 › 导出… through the real save dialog: the file it writes holds the
// same export as brisvane-cli's, and the status area says where it went.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "export/export_csv.h"
#include "export/export_json.h"
#include "export/export_records.h"
#include "resolve/resolve_fixture.h"
#include "support/window_fixture.h"

namespace {

// The file name the next save dialog is given, typed into its name box
// before its Save button is pressed, from inside the dialog's own loop.
std::wstring nameToType;
int ticksLeft = 0;

void CALLBACK AnswerSaveDialog(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = nullptr;
    for (HWND candidate = FindWindowW(L"#32770", nullptr); candidate;
         candidate = FindWindowExW(nullptr, candidate, L"#32770", nullptr))
        if (IsWindowVisible(candidate)) dialog = candidate;
    if (!dialog && --ticksLeft > 0) return;
    KillTimer(nullptr, timer);
    if (!dialog) return;
    constexpr int kFileNameBox = 0x47c;  // cmb13, the explorer-style dialog's name box
    SetDlgItemTextW(dialog, kFileNameBox, nameToType.c_str());
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
}

std::string ReadFile(const std::wstring& path) {
    std::ifstream file(path.c_str(), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::wstring TempPath(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + L"brisvane-export-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" + name;
}

class ExportCommandTest : public testing::Test {
protected:
    void SetUp() override {
        fixture_.MachineClass(L".exa", L"", L"exa.file");
        fixture_.MachineProgId(L"exa.file", L"Exa 文档", L"open", L"C:\\windows\\notepad.exe \"%1\"");
        fixture_.MachineClass(L".exb", L"", L"exb.gone");
        fixture_.MachineClass(L".exö", L"", L"exö.file");
        fixture_.MachineProgId(L"exö.file", L"Öffnen, \"quoted\"", L"öffnen", L"C:\\Programme\\prüf.exe \"%1\"");
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, fixture_.MachineClassesPath().c_str(), 0, KEY_READ, &classes_),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegOverridePredefKey(HKEY_CLASSES_ROOT, classes_), ERROR_SUCCESS);
        window_.window().SetRegistryRoots(fixture_.roots());
    }
    void TearDown() override {
        RegOverridePredefKey(HKEY_CLASSES_ROOT, fixture_.keys().root());
        RegCloseKey(classes_);
        for (const std::wstring& path : written_) DeleteFileW(path.c_str());
    }

    // Chooses 导出… and saves under the name, as a user would.
    void ExportThroughTheDialog(const std::wstring& path) {
        written_.push_back(path);
        nameToType = path;
        ticksLeft = 80;
        SetTimer(nullptr, 0, 25, AnswerSaveDialog);
        SendMessageW(window_.hwnd(), WM_COMMAND, control_id::kExportCommand, 0);
        WindowFixture::Pump();
    }

    ResolveFixture fixture_;
    HKEY classes_ = nullptr;
    WindowFixture window_;
    std::vector<std::wstring> written_;
};

// Everything but the moment it was made, which differs between two exports.
nlohmann::json WithoutTime(nlohmann::json document) {
    document.erase("createdUtc");
    return document;
}

TEST_F(ExportCommandTest, WritesTheSameJsonAsTheCommandLine) {
    const std::wstring path = TempPath(L"all.json");
    ExportThroughTheDialog(path);
    const std::string bytes = ReadFile(path);
    ASSERT_FALSE(bytes.empty()) << "no file written";
    const auto written = nlohmann::json::parse(bytes);
    const auto expected = nlohmann::json::parse(exports::ToJson(exports::CollectExport(fixture_.roots())));
    EXPECT_EQ(WithoutTime(written), WithoutTime(expected));
    EXPECT_EQ(written["format"], "brisvane-export");
    EXPECT_EQ(written["extensions"].size(), 3u);
    EXPECT_EQ(window_.StatusPanel(2), L"已导出 3 个文件类型到 " + path);
}

TEST_F(ExportCommandTest, ANameEndingInCsvGetsCsv) {
    const std::wstring path = TempPath(L"all.csv");
    ExportThroughTheDialog(path);
    const std::string bytes = ReadFile(path);
    ASSERT_FALSE(bytes.empty()) << "no file written";
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF") << "UTF-8 with a byte-order mark";
    const std::string expected = exports::ToCsv(exports::CollectExport(fixture_.roots()));
    EXPECT_EQ(bytes, expected);
}

TEST_F(ExportCommandTest, AFolderThatCannotBeWrittenIsReportedNotClaimed) {
    const std::wstring path = L"C:\\brisvane-no-such-folder\\x.json";
    EXPECT_FALSE(window_.window().ExportTo(path));
    EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(window_.StatusPanel(2).rfind(L"无法导出到 " + path + L"：", 0), 0u) << window_.StatusPanel(2).size();
}

TEST_F(ExportCommandTest, AnExportReplacesTheFileWholeOrLeavesTheOldOneAsItWas) {
    const std::wstring path = TempPath(L"replaced.json");
    written_.push_back(path);
    {
        std::ofstream old(path.c_str(), std::ios::binary);
        old << "the export of last week";
    }
    const auto leftBeside = [&] {
        WIN32_FIND_DATAW found{};
        HANDLE search = FindFirstFileW((path + L".brisvane-*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return false;
        FindClose(search);
        return true;
    };
    ASSERT_TRUE(window_.window().ExportTo(path));
    EXPECT_EQ(nlohmann::json::parse(ReadFile(path))["extensions"].size(), 3u);
    EXPECT_FALSE(leftBeside());

    // Held by a reader that lets others write but not replace it.
    const std::string before = ReadFile(path);
    HANDLE reader = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    fixture_.MachineClass(L".exc", L"", L"exa.file");
    const bool replaced = window_.window().ExportTo(path);
    CloseHandle(reader);
    EXPECT_FALSE(replaced);
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_FALSE(leftBeside());
    EXPECT_EQ(window_.StatusPanel(2).rfind(L"无法导出到 " + path + L"：", 0), 0u) << window_.StatusPanel(2).size();
}

}  // namespace
