// 菜单 › 导出… through the real save dialog: the file it writes holds the
// same export as brisvane-cli's, and the status area says where it went.
#include <windows.h>
#include <commdlg.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "export/export_csv.h"
#include "export/export_json.h"
#include "export/export_records.h"
#include "resolve/resolve_fixture.h"
#include "support/dialog_answers.h"
#include "support/window_fixture.h"

namespace {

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

    // Chooses 导出… and saves under the name, as a user would, then waits
    // for the export to end, as the status area says.
    void ExportThroughTheDialog(const std::wstring& path, int type = 0) {
        StartThroughTheDialog(path, type);
        WaitForTheEnd();
    }
    void StartThroughTheDialog(const std::wstring& path, int type = 0) {
        // A file left by an earlier run under this name would make the dialog ask.
        DeleteFileW(path.c_str());
        written_.push_back(path);
        AnswerNextFileDialog(path, type);
        SendMessageW(window_.hwnd(), WM_COMMAND, control_id::kExportCommand, 0);
        WindowFixture::Pump();
    }
    bool Ended() const {
        const std::wstring status = window_.StatusPanel(2);
        return status.rfind(L"已导出", 0) == 0 || status.rfind(L"无法导出", 0) == 0 ||
               status.rfind(L"导出已取消", 0) == 0;
    }
    void WaitForTheEnd() {
        for (int round = 0; round < 6000 && !Ended(); ++round) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            window_.PumpAsProgram();
        }
    }
    bool ExportCommandEnabled() const {
        return (GetMenuState(GetMenu(window_.hwnd()), control_id::kExportCommand, MF_BYCOMMAND) & MF_GRAYED) == 0;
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

// The type chosen in the dialog decides the format, and the name follows it:
// CSV chosen for a name that still ends in .json writes CSV to a .csv file.
TEST_F(ExportCommandTest, TheChosenFileTypeDecidesTheFormatAndTheExtension) {
    const std::wstring typed = TempPath(L"typed.json");
    const std::wstring csv = TempPath(L"typed.csv");
    written_.push_back(csv);
    DeleteFileW(csv.c_str());
    ExportThroughTheDialog(typed, 1);
    std::printf("status: %ls\n", window_.StatusPanel(2).c_str());
    EXPECT_EQ(GetFileAttributesW(typed.c_str()), INVALID_FILE_ATTRIBUTES) << "nothing under the .json name";
    const std::string bytes = ReadFile(csv);
    ASSERT_FALSE(bytes.empty()) << "no .csv file written";
    EXPECT_EQ(bytes, exports::ToCsv(exports::CollectExport(fixture_.roots())));
    EXPECT_EQ(window_.StatusPanel(2), L"已导出 3 个文件类型到 " + csv);
}

// The first dialog opens in the user's Documents folder, where a standard
// user can save; the next one where the last export went.
TEST_F(ExportCommandTest, TheDialogOpensInDocumentsThenWhereTheLastExportWent) {
    PWSTR documents = nullptr;
    ASSERT_TRUE(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &documents)));
    const std::wstring expected = documents;
    CoTaskMemFree(documents);
    const std::wstring path = TempPath(L"first.json");
    ExportThroughTheDialog(path);
    EXPECT_EQ(CompareStringOrdinal(LastFileDialogSeen().folder.c_str(), -1, expected.c_str(), -1, TRUE), CSTR_EQUAL)
        << testing::PrintToString(LastFileDialogSeen().folder);
    ExportThroughTheDialog(TempPath(L"second.json"));
    const std::wstring lastFolder = path.substr(0, path.find_last_of(L'\\'));
    EXPECT_EQ(CompareStringOrdinal(LastFileDialogSeen().folder.c_str(), -1, lastFolder.c_str(), -1, TRUE), CSTR_EQUAL)
        << testing::PrintToString(LastFileDialogSeen().folder);
}

TEST_F(ExportCommandTest, AFolderThatCannotBeWrittenIsReportedNotClaimed) {
    const std::wstring path = L"C:\\brisvane-no-such-folder\\x.json";
    EXPECT_FALSE(window_.window().ExportTo(path));
    EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(window_.StatusPanel(2).rfind(L"无法导出到 " + path + L"：", 0), 0u) << window_.StatusPanel(2).size();
}

// 导出… waits while a scan runs, as 开始扫描 and 查找 do.
TEST_F(ExportCommandTest, IsGreyedWhileAScanRuns) {
    std::vector<bool> enabledDuringScan;
    window_.window().SetScanYieldHook([&] {
        if (window_.window().IsScanning()) enabledDuringScan.push_back(ExportCommandEnabled());
    });
    window_.ChooseScan();
    window_.window().SetScanYieldHook(nullptr);
    ASSERT_GT(enabledDuringScan.size(), 2u);
    // The first yield comes before the first extension, when nothing is
    // disabled yet, and the last after the end, when all is enabled again.
    EXPECT_EQ(std::count(enabledDuringScan.begin() + 1, enabledDuringScan.end() - 1, true), 0);
    EXPECT_TRUE(ExportCommandEnabled()) << "enabled again after the scan";
}

// Thousands of extensions: the export runs while the window goes on
// answering, says how far it got, and Esc stops it without a file.
class LongExportTest : public ExportCommandTest {
protected:
    void SetUp() override {
        ExportCommandTest::SetUp();
        for (int index = 0; index < kExtensions; ++index) {
            const std::wstring number = std::to_wstring(index);
            fixture_.MachineClass(L".long" + number, L"", L"long.file" + number);
            fixture_.MachineProgId(L"long.file" + number, L"Long " + number, L"open",
                                   L"C:\\windows\\notepad.exe \"%1\"");
        }
    }
    static constexpr int kExtensions = 1500;
};

TEST_F(LongExportTest, TheWindowAnswersWhileItRunsAndShowsHowFarItGot) {
    std::atomic<bool> running{true};
    std::atomic<bool> pingerDone{false};
    std::atomic<bool> exporting{false};
    std::atomic<int> answeredWhileExporting{0};
    const HWND window = window_.hwnd();
    std::thread pinger([&] {
        while (running) {
            DWORD_PTR answer = 0;
            if (SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer) && exporting)
                ++answeredWhileExporting;
            Sleep(5);
        }
        pingerDone = true;
    });
    const std::wstring path = TempPath(L"long.json");
    StartThroughTheDialog(path);
    exporting = true;
    std::vector<std::wstring> texts;
    const auto pump = [&] {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        window_.PumpAsProgram();
    };
    for (int round = 0; round < 6000 && !Ended(); ++round) {
        pump();
        const std::wstring status = window_.StatusPanel(2);
        if (texts.empty() || texts.back() != status) texts.push_back(status);
    }
    exporting = false;
    running = false;
    // The pinger may be waiting on its last question: go on answering
    // until it has its answer, or joining it would wait out the timeout.
    while (!pingerDone) pump();
    pinger.join();
    std::printf("%d questions answered while exporting, %zu status texts\n", answeredWhileExporting.load(),
                texts.size());
    EXPECT_EQ(window_.StatusPanel(2), L"已导出 " + std::to_wstring(kExtensions + 3) + L" 个文件类型到 " + path);
    // A window that waited for the export would answer only once it ended.
    EXPECT_GT(answeredWhileExporting.load(), 10) << "the window did not answer while the export ran";
    const bool counted = std::any_of(texts.begin(), texts.end(), [](const std::wstring& text) {
        return text.rfind(L"正在导出… ", 0) == 0 && text.find(L" / ") != std::wstring::npos;
    });
    EXPECT_TRUE(counted) << "the status area never said how far the export got";
}

TEST_F(LongExportTest, EscStopsItAndLeavesNoFile) {
    const std::wstring path = TempPath(L"cancelled.json");
    StartThroughTheDialog(path);
    ASSERT_FALSE(Ended()) << testing::PrintToString(window_.StatusPanel(2));
    EXPECT_FALSE(ExportCommandEnabled() && window_.ScanCommandEnabled()) << "a scan waits for the export";
    SetForegroundWindow(window_.hwnd());
    window_.PressKeys({VK_ESCAPE});
    WaitForTheEnd();
    EXPECT_EQ(window_.StatusPanel(2), L"导出已取消，未写入任何文件");
    EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(window_.ScanCommandEnabled());
    // And 导出… chosen again while one runs stops it the same way.
    StartThroughTheDialog(path);
    ASSERT_FALSE(Ended());
    SendMessageW(window_.hwnd(), WM_COMMAND, control_id::kExportCommand, 0);
    WaitForTheEnd();
    EXPECT_EQ(window_.StatusPanel(2), L"导出已取消，未写入任何文件");
    EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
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
