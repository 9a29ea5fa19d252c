// The 解析 window's 备份… and 生成修复文件… with real clicks and the real
// save dialog: the backup holds the type's keys and values, the fix removes
// what is wrong with an undo file beside it, and the line beside the buttons
// says where each went.
#include <windows.h>
#include <commdlg.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "resolve/resolve_fixture.h"
#include "support/dialog_answers.h"
#include "support/window_fixture.h"
#include "window/explain_window.h"

namespace {

std::wstring TempPath(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + L"brisvane-backup-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" + name;
}

std::wstring ReadUtf16File(const std::wstring& path) {
    std::ifstream file(path.c_str(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (bytes.size() < 2 || bytes.substr(0, 2) != "\xFF\xFE") return {};
    std::wstring text((bytes.size() - 2) / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), bytes.data() + 2, text.size() * sizeof(wchar_t));
    return text;
}

class ExplainBackupTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixture_.MachineClass(L".brvbk", L"", L"brvbk.file");
        fixture_.MachineProgId(L"brvbk.file", L"备份 ไทย", L"open", L"C:\\windows\\notepad.exe \"%1\"");
        fixture_.FileExts(L".brvbk", L"OpenWithProgids", L"brvbk.file", L"");
    }
    void TearDown() override { DeleteFileW(path_.c_str()); }

    // Clicks the button with the mouse and saves under the name in the
    // dialog, then waits for the line beside the buttons to say how it went.
    std::wstring ClickThroughTheDialog(ui::ExplainWindow& window, const wchar_t* caption, const std::wstring& path) {
        AnswerNextFileDialog(path);
        HWND button = FindWindowExW(window.hwnd(), nullptr, WC_BUTTONW, caption);
        EXPECT_NE(button, nullptr);
        if (button == nullptr) return {};
        window.BringForward();
        RECT place{};
        GetWindowRect(button, &place);
        SetCursorPos((place.left + place.right) / 2, (place.top + place.bottom) / 2);
        INPUT clicks[2] = {{INPUT_MOUSE, {.mi = {0, 0, 0, MOUSEEVENTF_LEFTDOWN, 0, 0}}},
                           {INPUT_MOUSE, {.mi = {0, 0, 0, MOUSEEVENTF_LEFTUP, 0, 0}}}};
        SendInput(2, clicks, sizeof(INPUT));
        const std::wstring before = window.BackupResultText();
        for (int round = 0; round < 1000 && window.BackupResultText() == before; ++round) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            Pump();
        }
        return window.BackupResultText();
    }
    void Pump() {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (windows_.PreTranslate(message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    ResolveFixture fixture_;
    ui::ExplainWindows windows_;
    std::wstring path_ = TempPath(L"brvbk.reg");
};

TEST_F(ExplainBackupTest, TheButtonWritesTheTypesKeysWhereTheDialogSays) {
    ui::ExplainWindow* window = windows_.Open(GetModuleHandleW(nullptr), nullptr, L".brvbk", fixture_.roots());
    ASSERT_NE(window, nullptr);
    Pump();
    DeleteFileW(path_.c_str());
    const std::wstring said = ClickThroughTheDialog(*window, L"备份…", path_);
    EXPECT_EQ(LastFileDialogSeen().nameOffered, L"brvbk-备份.reg");
    EXPECT_EQ(said, L"已备份到 " + path_ + L"，用 reg import 导入即可写回");

    const std::wstring text = ReadUtf16File(path_);
    EXPECT_EQ(text.rfind(L"Windows Registry Editor Version 5.00\r\n", 0), 0u) << path_;
    EXPECT_NE(text.find(L"[" + kMachineClasses + L".brvbk]\r\n@=\"brvbk.file\"\r\n"), std::wstring::npos);
    EXPECT_NE(text.find(L"[" + kMachineClasses +
                        L"brvbk.file\\shell\\open\\command]\r\n@=\"C:\\\\windows\\\\notepad.exe "
                        L"\\\"%1\\\"\"\r\n"),
              std::wstring::npos);
    EXPECT_NE(text.find(L"@=\"备份 ไทย\"\r\n"), std::wstring::npos);
    EXPECT_NE(text.find(L"[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.brvbk"
                        L"\\OpenWithProgids]\r\n\"brvbk.file\"=\"\"\r\n"),
              std::wstring::npos);
}

TEST_F(ExplainBackupTest, FixWritesTheFixAndItsUndoOrSaysThereIsNothingToMend) {
    // Nothing to mend: said at once, no dialog, no file.
    ui::ExplainWindow* sound = windows_.Open(GetModuleHandleW(nullptr), nullptr, L".brvbk", fixture_.roots());
    ASSERT_NE(sound, nullptr);
    Pump();
    SendMessageW(
        sound->hwnd(), WM_COMMAND,
        MAKEWPARAM(GetDlgCtrlID(FindWindowExW(sound->hwnd(), nullptr, WC_BUTTONW, L"生成修复文件…")), BN_CLICKED), 0);
    EXPECT_EQ(sound->BackupResultText(), L"没有可以安全修复的问题，未写入任何文件");

    fixture_.FileExts(L".brvbk", L"OpenWithProgids", L"brvbk.gone", L"");
    // And a right-click handler whose DLL is gone.
    const std::wstring handler = L"{B7B0BC01-0000-4000-8000-00000000BC01}";
    fixture_.MachineClass(L"brvbk.file\\shellex\\ContextMenuHandlers\\Gone", L"", handler);
    fixture_.MachineClass(L"CLSID\\" + handler + L"\\InprocServer32", L"", L"C:\\Nowhere\\brvbk-gone.dll");
    ui::ExplainWindow* window = windows_.Open(GetModuleHandleW(nullptr), nullptr, L".brvbk", fixture_.roots());
    ASSERT_EQ(window, sound);
    const std::wstring fixPath = TempPath(L"brvbk-fix.reg"), undoPath = TempPath(L"brvbk-fix.undo.reg");
    DeleteFileW(fixPath.c_str());
    DeleteFileW(undoPath.c_str());
    const std::wstring said = ClickThroughTheDialog(*window, L"生成修复文件…", fixPath);
    EXPECT_EQ(LastFileDialogSeen().nameOffered, L"brvbk-修复.reg");
    EXPECT_EQ(said, L"已写入 2 处修复到 " + fixPath + L"，撤销文件 " + undoPath + L"；用 reg import 导入");
    const std::wstring section =
        L"[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\."
        L"brvbk\\OpenWithProgids]\r\n";
    EXPECT_NE(ReadUtf16File(fixPath).find(section + L"\"brvbk.gone\"=-\r\n"), std::wstring::npos);
    EXPECT_NE(ReadUtf16File(undoPath).find(section + L"\"brvbk.gone\"=\"\"\r\n"), std::wstring::npos);
    EXPECT_EQ(ReadUtf16File(fixPath).find(L"\"brvbk.file\"=-"), std::wstring::npos);
    EXPECT_NE(
        ReadUtf16File(fixPath).find(
            L"[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Blocked]\r\n\"" +
            handler + L"\"=\"\"\r\n"),
        std::wstring::npos)
        << "blocked for the current user, never under HKEY_LOCAL_MACHINE";
    DeleteFileW(fixPath.c_str());
    DeleteFileW(undoPath.c_str());
}

}  // namespace
